// The hive text format: awkward texts round-trip unit for unit, hand-written files in
// the .reg forms read as expected, and damaged lines are reported while the rest is kept.
#include "platform/registry/HiveFile.h"

#include <gtest/gtest.h>

#include "RegistryFixture.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

using test::RegistryFixture;

// Each text serves as both a value's name and its data. They aim at what could break a quoted,
// line-based UTF-8 file: quotes, line ends, zero characters, surrogates without a partner and text
// that looks like a key header. The explicit lengths 11 and 1 matter, since a string built from
// the bare literal would stop at the first zero.
const std::u16string kAwkward[] = {
    u"",
    u"plain",
    u"quote \" and backslash \\ and \\\" together",
    u"line\nbreak\r\nand\ttab",
    std::u16string(u"zero\0inside", 11),
    std::u16string(u"\0", 1),
    u"\x01\x1f\x7f control",
    u"lone high \xD800 surrogate",
    u"lone low \xDC00 surrogate",
    u"ends with high \xDBFF",
    u"pair \xD83C\xDFB5 music",
    u"Größe Ärger ünd 日本語",
    u"\\u0041 is not an escape here",
    u"\"]\n[HKEY_LOCAL_MACHINE\\Injected]\n\"x\"=dword:00000001",
    u"; not a comment",
    u"@",
    u"trailing backslash \\",
    std::u16string(5000, u'x'),
};

class HiveRoundTripTest : public RegistryFixture,
                          public ::testing::WithParamInterface<std::u16string> {};

// Writes through one Registry and reads through a second one set to the same folder, so the text
// has to pass through the hive file and cannot come from memory.
TEST_P(HiveRoundTripTest, TextAsNameAndDataReadsBackFromAFreshRegistry) {
    const std::u16string& s = GetParam();
    ASSERT_TRUE(reg.SetString(RegRoot::CurrentUser, u"Software\\Test", s, s));
    Registry fresh;
    ASSERT_TRUE(fresh.Configure(Folder()));
    std::u16string back;
    ASSERT_TRUE(fresh.QueryString(RegRoot::CurrentUser, u"Software\\Test", s, &back));
    EXPECT_EQ(back, s);
    std::vector<RegNamedValue> values;
    ASSERT_TRUE(fresh.EnumValues(RegRoot::CurrentUser, u"Software\\Test", &values));
    // Exactly one value may be there; a text that broke out of its quotes could show up as a
    // second one.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, s);
    EXPECT_TRUE(fresh.KeyExists(RegRoot::CurrentUser, u"Software\\Test"));
    // One of the texts contains a complete key header and value line. It must stay data and create
    // no key, neither below the test key nor under the other root.
    EXPECT_FALSE(fresh.KeyExists(RegRoot::CurrentUser, u"Software\\Test\\Injected"));
    EXPECT_FALSE(fresh.KeyExists(RegRoot::LocalMachine, u"Injected"));
}

INSTANTIATE_TEST_SUITE_P(Awkward, HiveRoundTripTest, ::testing::ValuesIn(kAwkward));

// Puts kinds of values side by side that need different notations, then compares the parsed hive
// with the first one key by key.
TEST(HiveFileTest, FormatThenParseKeepsEveryTypeAndKey) {
    Hive hive;
    HiveKey* key = hive.Create(u"Software\\Velmor\\Melodeck\\information");
    key->SetValue(u"title", RegValue::String(u"Song"));
    key->SetValue(u"command", RegValue::Dword(3));
    // The value with the empty name is the key's default value, written as @ in the file.
    key->SetValue(u"", RegValue::String(u"default"));
    // Three bytes are neither whole UTF-16 units nor a 4-byte number, so as REG_SZ or REG_DWORD
    // they have no text or dword form and must survive as raw bytes.
    const uint8_t bytes[] = {0, 1, 0xff};
    key->SetValue(u"blob", RegValue::Bytes(REG_BINARY, bytes));
    key->SetValue(u"empty", RegValue::Bytes(REG_NONE, {}));
    key->SetValue(u"odd sz", RegValue::Bytes(REG_SZ, bytes));          // not text: kept as hex(1)
    key->SetValue(u"short dword", RegValue::Bytes(REG_DWORD, bytes));  // not 4 bytes
    // One letter without the closing zero unit. It must come back as these two bytes, with no
    // terminator added.
    key->SetValue(u"unterminated", RegValue::Bytes(REG_SZ, std::vector<uint8_t>{0x41, 0}));
    key->SetValue(u"big type", RegValue::Bytes(0x12345678, bytes));
    // A key without values has nothing but its header line to keep it in the file.
    hive.Create(u"Empty\\Key");
    // The empty path finds the root key, which is there without a Create.
    hive.Find(u"")->SetValue(u"at root", RegValue::Dword(1));

    std::string text = FormatHive(hive, RegRoot::LocalMachine);
    EXPECT_NE(text.find("\"command\"=dword:00000003\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"title\"=\"Song\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"blob\"=hex:00,01,ff\n"), std::string::npos) << text;

    Hive back;
    std::vector<std::string> problems;
    ParseHive(text, RegRoot::LocalMachine, &back, &problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(back.keys().size(), hive.keys().size());
    for (const auto& [folded, k] : hive.keys()) {
        const HiveKey* other = back.Find(k.path);
        ASSERT_NE(other, nullptr) << text;
        // Find ignores case, so the path is compared separately to see that its spelling was kept.
        EXPECT_EQ(other->path, k.path);
        ASSERT_EQ(other->values().size(), k.values().size());
        // Comparing by index also checks that the values keep their order.
        for (std::size_t i = 0; i < k.values().size(); ++i) {
            EXPECT_EQ(other->values()[i].name, k.values()[i].name);
            EXPECT_EQ(other->values()[i].value, k.values()[i].value);
        }
    }
}

// Covers a byte order mark, a comment, mixed line ends, the short root name in small letters,
// spaces around names and data, hex data continued on a second line, and escapes.
TEST(HiveFileTest, ReadsHandWrittenForms) {
    std::string text =
        "\xEF\xBB\xBF; written by hand\r\n"
        "[hklm\\Software\\Velmor]\r\n"
        "  \"Spaced\" = dword:0000ABCD  \r\n"
        "@=\"the default\"\n"
        "\"multi\"=hex(7):41,00,00,00,\\\n"
        "    00,00\n"
        "\"escaped\"=\"\\u00e9\\t\"\n"
        "\"short\"=dword:7\n";
    Hive hive;
    std::vector<std::string> problems;
    ParseHive(text, RegRoot::LocalMachine, &hive, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    const HiveKey* key = hive.Find(u"software\\velmor");
    ASSERT_NE(key, nullptr);
    // The file names only the deeper key; its parent must be made along with it.
    EXPECT_NE(hive.Find(u"Software"), nullptr);
    ASSERT_NE(key->FindValue(u"spaced"), nullptr);
    EXPECT_EQ(*key->FindValue(u"spaced"), RegValue::Dword(0xABCD));
    EXPECT_EQ(*key->FindValue(u""), RegValue::String(u"the default"));
    // The backslash at the line's end joins the two lines: four bytes from the first and two from
    // the second make six.
    const uint8_t multi[] = {0x41, 0, 0, 0, 0, 0};
    EXPECT_EQ(*key->FindValue(u"multi"), RegValue::Bytes(REG_MULTI_SZ, multi));
    EXPECT_EQ(*key->FindValue(u"escaped"), RegValue::String(u"\u00e9\t"));
    // Fewer than eight digits are fine, while the next test has nine refused.
    EXPECT_EQ(*key->FindValue(u"short"), RegValue::Dword(7));
}

TEST(HiveFileTest, DamagedLinesAreReportedAndTheRestIsKept) {
    // The numbers at the right are the line numbers the problems must name, so a line added here
    // shifts all those after it.
    std::string text =
        "[HKEY_LOCAL_MACHINE\\A]\n"
        "\"good1\"=dword:00000001\n"
        "garbage line\n"                  // 3
        "\"unterminated=\"x\n"            // 4
        "\"bad dword\"=dword:xyz\n"       // 5
        "\"too long\"=dword:123456789\n"  // 6
        "\"bad hex\"=hex:1,2\n"           // 7
        "\"bad escape\"=\"\\q\"\n"        // 8
        "\"no equals\" dword:00000001\n"  // 9
        "\"bad utf8\"=\"\xff\xfe\"\n"     // 10: kept with replacement characters
        "[HKEY_CURRENT_USER\\Other]\n"    // 11: another root
        "\"lost\"=dword:00000002\n"       // 12: belongs to the unreadable key
        "[HKEY_LOCAL_MACHINE\\B]\n"
        "\"good2\"=\"two\"\n"
        "[HKEY_LOCAL_MACHINE\\C\n";  // 15
    Hive hive;
    std::vector<std::string> problems;
    ParseHive(text, RegRoot::LocalMachine, &hive, &problems);
    std::vector<std::string> lines;
    // Each problem starts with its line number and a colon; only the part before the colon is
    // compared.
    for (const auto& p : problems) lines.push_back(p.substr(0, p.find(':')));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
                                        "line 9", "line 10", "line 11", "line 12", "line 15"}));
    ASSERT_NE(hive.Find(u"A"), nullptr);
    EXPECT_EQ(*hive.Find(u"A")->FindValue(u"good1"), RegValue::Dword(1));
    // Each of the two invalid bytes becomes one replacement character.
    EXPECT_EQ(*hive.Find(u"A")->FindValue(u"bad utf8"), RegValue::String(u"\uFFFD\uFFFD"));
    // Only good1 and the repaired text are left; the refused lines add no value, not even an empty
    // one.
    EXPECT_EQ(hive.Find(u"A")->values().size(), 2u);
    EXPECT_EQ(*hive.Find(u"B")->FindValue(u"good2"), RegValue::String(u"two"));
    EXPECT_EQ(hive.Find(u"Other"), nullptr);
}

// Keys deeper than a hive holds and keys with more values than one may hold: the file
// keeps what fits (reported once each), and the registry refuses to go beyond it.
TEST_F(RegistryFixture, KeyDepthAndValueCountStopAtTheFormatsLimits) {
    std::u16string atLimit, tooDeep;
    // Joins kMaxKeyDepth names with backslashes, the first without one in front: k, then k\k and
    // so on. tooDeep has just one name more.
    for (std::size_t i = 0; i < kMaxKeyDepth; ++i) atLimit += (i ? u"\\k" : u"k");
    tooDeep = atLimit + u"\\k";
    std::string text;
    for (const std::u16string* key : {&atLimit, &tooDeep}) {
        text += "[HKEY_LOCAL_MACHINE\\" + text::ToUtf8(*key) + "]\n\"v\"=dword:00000001\n";
    }
    text += "[HKEY_LOCAL_MACHINE\\Many]\n";
    // Two values too many, v16384 and v16385, yet they are reported once. The last one kept is
    // v16383.
    for (std::size_t i = 0; i < kMaxValuesPerKey + 2; ++i)
        text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
    Hive hive;
    std::vector<std::string> problems;
    ParseHive(text, RegRoot::LocalMachine, &hive, &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("line 3: the key has more than 512 names"), std::string::npos);
    EXPECT_NE(problems[1].find("more than 16384 values"), std::string::npos) << problems[1];
    ASSERT_NE(hive.Find(atLimit), nullptr);
    EXPECT_NE(hive.Find(atLimit)->FindValue(u"V"), nullptr);
    EXPECT_EQ(hive.Find(tooDeep), nullptr);
    EXPECT_EQ(hive.Find(u"many")->values().size(), kMaxValuesPerKey);
    EXPECT_NE(hive.Find(u"many")->FindValue(u"V16383"), nullptr);
    EXPECT_EQ(hive.Find(u"many")->FindValue(u"v16384"), nullptr);

    // Through the registry: nothing deeper or fuller is written.
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(reg.CreateKey(RegRoot::CurrentUser, atLimit));
    EXPECT_FALSE(reg.CreateKey(RegRoot::CurrentUser, tooDeep));
    // Setting a value in a key that does not exist would have to create the key, so the same limit
    // applies here.
    EXPECT_FALSE(reg.SetDword(RegRoot::CurrentUser, tooDeep, u"v", 1));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("more than 512 names"), std::string::npos) << err;
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, tooDeep));
}

// A value changed or deleted keeps the creation order of the others, and names still
// ignore case afterwards.
TEST(HiveKeyTest, DeleteKeepsTheOrderAndTheLookupOfTheRest) {
    HiveKey key;
    for (const char16_t* name : {u"a", u"B", u"c", u"D"}) key.SetValue(name, RegValue::Dword(1));
    EXPECT_TRUE(key.DeleteValue(u"b"));
    // False means that nothing changed: C finds the value c, which already holds 1. The next call
    // changes D from 1 to 2 and returns true.
    EXPECT_FALSE(key.SetValue(u"C", RegValue::Dword(1)));
    EXPECT_TRUE(key.SetValue(u"d", RegValue::Dword(2)));
    std::vector<std::u16string> names;
    for (const auto& v : key.values()) names.push_back(v.name);
    // c and D keep the spelling they were created with, although they were set again as C and d.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"c", u"D"}));
    // Deleting B moved the later values up one place, so this shows that the lookup by name still
    // leads to the right one.
    EXPECT_EQ(*key.FindValue(u"d"), RegValue::Dword(2));
    EXPECT_EQ(*key.FindValue(u"A"), RegValue::Dword(1));
}

}  // namespace
}  // namespace melodeck
