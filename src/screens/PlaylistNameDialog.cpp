#include "screens/PlaylistNameDialog.h"

#include "library/PlaylistTracker.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Messages.h"
#include "playlists/PlaylistManager.h"
#include "settings/Settings.h"

namespace melodeck {
namespace {

constexpr uint32_t kTextCaption = 215;
constexpr uint32_t kTextNameTaken = 225;
constexpr uint32_t kTextRenamePrompt = 234;
constexpr uint32_t kTextNewPrompt = 235;
constexpr uint32_t kMenuBarOkCancel = 125;

}  // namespace

bool AskPlaylistName(WindowSystem& system, WindowHandle owner, Settings& settings,
                     PlaylistManager& playlists, std::u16string_view caption,
                     std::u16string_view oldName) {
    const bool rename = !oldName.empty();
    EditDialogOptions options;
    options.caption = std::u16string(caption);
    options.prompt = std::u16string(settings.Text(rename ? kTextRenamePrompt : kTextNewPrompt));
    options.text = std::u16string(oldName);
    options.softKeys = settings.Module() ? settings.Module()->MenuBar(kMenuBarOkCancel) : nullptr;
    bool done = false;
    options.onOk = [&](const std::u16string& name, WindowHandle dialog) {
        if (name.empty() || (rename && name == oldName)) return true;
        if (playlists.Exists(name)) {
            MessageBox(system, dialog, settings.Text(kTextNameTaken), settings.Text(kTextCaption),
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        done = rename ? playlists.Rename(PLAYLIST_OWN, oldName, name) != 0
                      : playlists.FindOrCreate(PLAYLIST_OWN, name) != nullptr;
        return true;
    };
    std::u16string result;
    EditDialog(system, owner, options, &result);
    return done;
}

}  // namespace melodeck
