/*
 * Checks that ParseXmlFile reads a document by its device path and fails cleanly for a missing
 * file or a folder.
 */
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "settings/XmlParser.h"

namespace melodeck {
namespace {

class XmlFileTest : public test::SettingsEnvironment {};

TEST_F(XmlFileTest, ReadsThroughTheDeviceFileSystem) {
    // The length is explicit because of the embedded nulls: two mark bytes plus four units of two
    // bytes make 10.
    tmp_.Write("device/My Documents/skin.xml", std::string("\xFF\xFE<\0a\0/\0>\0", 10));
    std::unique_ptr<XmlElement> root;
    ASSERT_NE(ParseXmlFile(files_, u"\\My Documents\\skin.xml", &root), 0);
    EXPECT_EQ(root->name(), u"a");
    EXPECT_EQ(ParseXmlFile(files_, u"\\My Documents\\missing.xml", &root), 0);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(ParseXmlFile(files_, u"\\My Documents", &root), 0);  // a folder
}

}  // namespace
}  // namespace melodeck
