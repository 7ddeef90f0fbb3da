// First version: the interface only; the hive store and the notifier follow.
#include "platform/registry/Registry.h"

namespace melodeck {

class HiveStore {};
class RegistryNotifier {};

Registry& Registry::Instance() {
    static Registry instance;
    return instance;
}

Registry::Registry() = default;
Registry::~Registry() = default;

bool Registry::Configure(const std::string&, std::string*) {
    return false;
}
std::string Registry::RegistryFolder() const {
    return {};
}
bool Registry::CreateKey(RegRoot, std::u16string_view) {
    return false;
}
bool Registry::KeyExists(RegRoot, std::u16string_view) {
    return false;
}
bool Registry::QueryValue(RegRoot, std::u16string_view, std::u16string_view, RegValue*) {
    return false;
}
bool Registry::QueryDword(RegRoot, std::u16string_view, std::u16string_view, uint32_t*) {
    return false;
}
bool Registry::QueryString(RegRoot, std::u16string_view, std::u16string_view, std::u16string*) {
    return false;
}
bool Registry::SetValue(RegRoot, std::u16string_view, std::u16string_view, const RegValue&) {
    return false;
}
bool Registry::SetDword(RegRoot, std::u16string_view, std::u16string_view, uint32_t) {
    return false;
}
bool Registry::SetString(RegRoot, std::u16string_view, std::u16string_view, std::u16string_view) {
    return false;
}
bool Registry::SetBytes(RegRoot, std::u16string_view, std::u16string_view, uint32_t,
                        std::span<const uint8_t>) {
    return false;
}
bool Registry::UpdateValue(RegRoot, std::u16string_view, std::u16string_view, const ValueChange&) {
    return false;
}
bool Registry::DeleteValue(RegRoot, std::u16string_view, std::u16string_view) {
    return false;
}
bool Registry::DeleteKey(RegRoot, std::u16string_view) {
    return false;
}
bool Registry::EnumValues(RegRoot, std::u16string_view, std::vector<RegNamedValue>*) {
    return false;
}
bool Registry::EnumSubkeys(RegRoot, std::u16string_view, std::vector<std::u16string>*) {
    return false;
}
NotificationHandle Registry::NotifyCallback(RegRoot, std::u16string_view, std::u16string_view,
                                            RegistryCallback) {
    return 0;
}
NotificationHandle Registry::NotifyMessage(RegRoot, std::u16string_view, std::u16string_view,
                                           MessageSink*, WindowHandle, uint32_t) {
    return 0;
}
bool Registry::CloseNotification(NotificationHandle) {
    return false;
}

}  // namespace melodeck
