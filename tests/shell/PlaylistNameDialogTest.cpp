// The playlist name dialog over the main window: the names it refuses and the OK soft
// key it grays.
#include <string>
#include <utility>
#include <vector>

#include "ModalWatchdog.h"
#include "PlaylistViewsFixture.h"
#include "platform/window/MenuBar.h"
#include "screens/PlaylistNameDialog.h"

namespace melodeck::test {
namespace {

// Asks, from inside a dialog's modal loop (a message posted after the input injected
// before it), whether the OK soft key of the dialog on top is enabled.
class SoftKeyProbe : public WindowProcedure {
  public:
    explicit SoftKeyProbe(WindowSystem& system) : system_(system) {
        WindowCreateInfo info;
        info.className = u"probe";
        info.procedure = this;
        window_ = system.CreateWindow(info);  // hidden: it takes nothing from the dialog
    }
    ~SoftKeyProbe() override { system_.DestroyWindow(window_); }
    void Ask() { system_.PostMessage(window_, WM_USER, 0, 0); }
    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message != WM_USER) return system_.DefWindowProc(window, message, wParam, lParam);
        MenuBar* bar = system_.GetMenuBar(system_.GetActiveWindow());
        answers.push_back(bar ? static_cast<int>(bar->IsSoftKeyEnabled(0)) : -1);
        return 0;
    }
    std::vector<int> answers;  // 1 enabled, 0 grayed, -1 no soft keys

  private:
    WindowSystem& system_;
    WindowHandle window_ = 0;
};

TEST_F(PlaylistViews, NameDialogRefusesTakenUnusableAndBlankNames) {
    Start();
    SoftKeyProbe probe(*system_);
    ASSERT_NE(Playlists().FindOrCreate(PLAYLIST_OWN, u"mine"), nullptr);
    // A file the playlists do not know of, in the way of a rename.
    dir_.Write("root/Application Data/Velmor/Melodeck/playlists/stray", "");
    struct Case {
        const char* name;
        std::u16string typed;
        std::u16string oldName;
        std::vector<uint32_t> keys;  // after the text
        bool result;
        std::u16string entered;
        bool okEnabled = true;  // after the text
    };
    // F1 is OK, F2 cancel; Enter closes a refusal's message.
    const Case cases[] = {
        {"proposed name", u"", u"", {VK_F1}, true, u"playlist2"},
        {"taken", u"mine", u"", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"slash", u"a/b", u"", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"backslash", u"a\\b", u"", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"blank: OK grayed", u"   ", u"", {VK_F1, VK_F2}, false, u"", false},
        {"trimmed", u"  spaced  ", u"", {VK_F1}, true, u"spaced"},
        {"rename to itself", u"mine", u"mine", {VK_F1}, true, u"mine"},
        {"rename to a taken name", u"spaced", u"mine", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"too long for its file",
         std::u16string(259, u'x'),
         u"",
         {VK_F1, VK_RETURN, VK_F2},
         false,
         u""},
        {"rename that the disk refuses", u"stray", u"mine", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"rename", u"yours", u"mine", {VK_F1}, true, u"yours"},
    };
    // A dialog that ends before its keys are used leaves them to the next one, and a
    // later one waits for keys that never come: the watchdog cancels it and every later one.
    ModalWatchdog watchdog(*system_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (char16_t ch : c.typed) system_->InjectChar(ch);
        probe.Ask();
        for (uint32_t key : c.keys) system_->InjectKey(key, true);
        std::u16string entered;
        EXPECT_EQ(AskPlaylistName(*system_, window_->Window(), window_->Strings(), Playlists(),
                                  u"Name", c.oldName, &entered),
                  c.result);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(std::exchange(probe.answers, {}), std::vector<int>{c.okEnabled});
        Settle();
    }
    EXPECT_TRUE(Playlists().Exists(u"yours"));
    EXPECT_FALSE(Playlists().Exists(u"mine"));
    EXPECT_EQ(Playlists().OwnCount(), 3);
}

}  // namespace
}  // namespace melodeck::test
