/*
 * Asks for a playlist name, either to create a playlist or to rename one, and carries the change
 * out from within the dialog's OK handler. Names are trimmed before they are checked or stored,
 * and a refused name gets a message over the dialog. AskPlaylistName returns true only when the
 * rename or creation succeeded or the old name was kept.
 */
#include "screens/PlaylistNameDialog.h"

#include <string>

#include "library/PlaylistTracker.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "playlists/PlaylistManager.h"
#include "settings/StringTable.h"

namespace melodeck {
namespace {

constexpr uint32_t kTextCaption = 215;
constexpr uint32_t kTextNameTaken = 225;
constexpr uint32_t kTextNameUnusable = 319;
constexpr uint32_t kTextRenameFailed = 321;
constexpr uint32_t kTextRenamePrompt = 234;
constexpr uint32_t kTextNewPrompt = 235;
constexpr uint32_t kMenuBarOkCancel = 125;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000 || c == 0xA0;
}

}  // namespace

// Strips blanks at both ends and keeps those inside: "  My mix " becomes "My mix". For text of
// blanks alone, begin reaches end and the result is empty.
std::u16string TrimmedName(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::u16string(text.substr(begin, end - begin));
}

// With three own playlists the proposal is "playlist4". It may already be taken, which is checked
// on OK.
std::u16string ProposedPlaylistName(const PlaylistManager& playlists) {
    const std::string number = std::to_string(playlists.OwnCount() + 1);
    return u"playlist" + std::u16string(number.begin(), number.end());
}

bool AskPlaylistName(WindowSystem& system, WindowHandle owner, StringTable& strings,
                     PlaylistManager& playlists, std::u16string_view caption,
                     std::u16string_view oldName, std::u16string* entered) {
    const bool rename = !oldName.empty();
    EditDialogOptions options;
    options.caption = std::u16string(caption);
    options.prompt = std::u16string(strings.Text(rename ? kTextRenamePrompt : kTextNewPrompt));
    options.text = rename ? std::u16string(oldName) : ProposedPlaylistName(playlists);
    options.softKeys = strings.module() ? strings.module()->MenuBar(kMenuBarOkCancel) : nullptr;
    // The first soft key is enabled only while something remains after trimming.
    options.onChange = [](const std::u16string& text, MenuBar& bar) {
        bar.EnableSoftKey(0, !TrimmedName(text).empty());
    };
    bool done = false;
    std::u16string name;
    // Captures locals by reference, so it may run only while EditDialog below is running.
    options.onOk = [&](const std::u16string& text, WindowHandle dialog) {
        name = TrimmedName(text);
        if (name.empty()) return false;
        // An unchanged name is accepted before Exists could find the very playlist being renamed.
        if (rename && name == oldName) {
            done = true;
            return true;
        }
        const bool taken = playlists.Exists(name);
        if (taken || !playlists.IsUsableName(name)) {
            MessageBox(system, dialog, strings.Text(taken ? kTextNameTaken : kTextNameUnusable),
                       strings.Text(kTextCaption), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (rename && playlists.Rename(PLAYLIST_OWN, oldName, name) == 0) {
            MessageBox(system, dialog, strings.Text(kTextRenameFailed), strings.Text(kTextCaption),
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // A rename is already done at this point, and the short circuit keeps it from creating a
        // playlist. For a new one, a null result leaves `done` false.
        done = rename || playlists.FindOrCreate(PLAYLIST_OWN, name) != nullptr;
        return true;
    };
    std::u16string result;
    EditDialog(system, owner, options, &result);
    // `entered` may be null, and it is left untouched unless the whole step succeeded.
    if (done && entered) *entered = name;
    return done;
}

}  // namespace melodeck
