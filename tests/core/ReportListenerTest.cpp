#include "core/ReportListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventSource.h"

namespace melodeck {
namespace {

enum Fruit : uint32_t { APPLE = 1, PEAR = 2 };

struct Priced {
    uint32_t code;
    int cents;
    std::string name;  // copied from the data, valid only during the call
};

Priced ReadPriced(uint32_t code, uintptr_t parameter, const void* data) {
    return {code, static_cast<int>(parameter), *static_cast<const std::string*>(data)};
}

// Each listener hears its own source only, and hands on what its reader made of the
// notification: the code alone by default, the parameter and the data with a reader.
TEST(ReportListener, HandsOnEachNotificationOfItsSourceReadIntoItsType) {
    std::vector<Fruit> fruits;
    std::vector<Priced> prices;
    ReportListener<Fruit> fruitListener([&](Fruit fruit) { fruits.push_back(fruit); });
    ReportListener<Priced> priceListener([&](const Priced& p) { prices.push_back(p); },
                                         &ReadPriced);
    EventSource fruitSource;
    EventSource priceSource;
    ASSERT_TRUE(fruitSource.AttachListener(&fruitListener));
    ASSERT_TRUE(priceSource.AttachListener(&priceListener));

    fruitSource.Notify(PEAR);
    fruitSource.Notify(APPLE, 99);
    std::string name = "quince";
    priceSource.Notify(7, 250, &name);

    EXPECT_EQ(fruits, (std::vector<Fruit>{PEAR, APPLE}));
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[0].code, 7u);
    EXPECT_EQ(prices[0].cents, 250);
    EXPECT_EQ(prices[0].name, "quince");
}

}  // namespace
}  // namespace melodeck
