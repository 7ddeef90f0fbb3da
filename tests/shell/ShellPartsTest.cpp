// The shell's small parts: the command line, the message queue of the background, the
// published values, the files read ahead of the start.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "WindowTestSupport.h"
#include "screens/ScreenSkinHolder.h"
#include "shell/CommandLine.h"
#include "shell/PendingMessages.h"
#include "shell/StartFiles.h"

namespace melodeck::test {
namespace {

// Case and surrounding blanks are ignored, but the word must be the whole line: "minimized" would
// pass a prefix match and "minimize now" a first-word match, and both must fail. The second half
// takes the argv route, where an unknown option is an error.
TEST(CommandLine, OnlyTheWholeWordMinimizeIsTheSwitch) {
    struct Case {
        std::string line;
        bool minimize;
    };
    for (const Case& c :
         {Case{"minimize", true}, Case{"  MINIMIZE \t", true}, Case{"Minimize", true},
          Case{"minimize now", false}, Case{"minimized", false}, Case{"", false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsMinimizeSwitch(c.line), c.minimize);
    }
    std::string error;
    CommandLine line;
    // Arrays rather than literals, because argv holds pointers to writable char. The count of 2
    // passed below includes the program name.
    char program[] = "melodeck", unknown[] = "--frobnicate";
    char* argv[] = {program, unknown};
    EXPECT_FALSE(ParseCommandLine(2, argv, &line, &error));
    EXPECT_NE(error.find("--frobnicate"), std::string::npos);
}

// Needs only the fixture's file system from SetUp; no main window is created.
class StartAhead : public ShellFixture {};

// The skin read ahead goes to the main window once, and only for the path and the
// language it was read for.
TEST_F(StartAhead, TheSkinIsHandedOverOnlyForItsPathAndLanguage) {
    // A new StartFiles for each orientation, since a skin can be taken from one only once.
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        StartFiles start(files_, landscape);
        const std::unique_ptr<LanguageModule> language = start.TakeLanguage();
        ASSERT_NE(language, nullptr);
        const uint16_t id = language->language();
        const std::u16string path = SkinPathFor(files_.ProgramFolder(), landscape);
        // The two mismatches, first the other orientation's path and then a wrong language, come
        // before the right request: a refusal must leave the skin in place for it.
        EXPECT_EQ(start.TakeSkin(SkinPathFor(files_.ProgramFolder(), !landscape), id), nullptr);
        EXPECT_EQ(start.TakeSkin(path, static_cast<uint16_t>(id + 1)), nullptr);
        const std::unique_ptr<Skin> skin = start.TakeSkin(path, id);
        ASSERT_NE(skin, nullptr);
        EXPECT_NE(skin->GetImage(SKIN_IMG_BROWSER_BACKGROUND, 0), nullptr);
        EXPECT_EQ(start.TakeSkin(path, id), nullptr);
    }
}

class Pending : public ShellFixture {};

TEST_F(Pending, WaitsForTheForegroundAndNeverQueuesTheSameTwice) {
    WindowCreateInfo info;
    info.className = u"Owner";
    info.style = WS_VISIBLE;
    Recorder recorder(*system_);
    info.procedure = &recorder;
    const WindowHandle owner = system_->CreateWindow(info);
    std::vector<std::u16string> shown;
    PendingMessages pending(
        *system_, [&](WindowHandle, const std::u16string& text, const std::u16string&, uint32_t) {
            shown.push_back(text);
        });
    EXPECT_FALSE(pending.Queue(u"early", u"c", 0));  // no owner yet
    ASSERT_TRUE(pending.SetOwner(owner));
    // The focus change has to be pumped through before queueing, so that the first Flush finds the
    // owner in the background.
    system_->InjectFocus(false);
    system_->PumpMessages();
    EXPECT_TRUE(pending.Queue(u"one", u"c", 0));
    EXPECT_FALSE(pending.Queue(u"one", u"c", 0));
    // The style is part of what makes a message the same, which is why "one" is shown twice below.
    EXPECT_TRUE(pending.Queue(u"one", u"c", MB_ICONEXCLAMATION));  // another style
    EXPECT_TRUE(pending.Queue(u"two", u"c", 0));
    EXPECT_FALSE(pending.Queue(u"", u"c", 0));
    pending.Flush();
    EXPECT_TRUE(shown.empty());
    system_->InjectFocus(true);
    system_->PumpMessages();
    pending.Flush();
    // The three accepted messages survive the earlier Flush and come out in queueing order; the
    // refused duplicate and the empty text leave no trace.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"one", u"one", u"two"}));
    EXPECT_EQ(pending.Count(), 0u);
}

}  // namespace
}  // namespace melodeck::test
