#pragma once
// The name dialog for a new own playlist or a new name of one: a caption, a prompt, an
// edit field and the OK/cancel soft keys. A name that is taken (by another playlist) is
// refused with a message and the dialog stays open; a name that could leave the
// playlists folder is refused by the playlist manager.
//
// Threads: the UI thread (a modal loop).
#include <string_view>

#include "platform/window/WindowSystem.h"

namespace melodeck {

class PlaylistManager;
class Settings;

// Empty oldName: creates a playlist. True when a playlist was created or renamed.
bool AskPlaylistName(WindowSystem& system, WindowHandle owner, Settings& settings,
                     PlaylistManager& playlists, std::u16string_view caption,
                     std::u16string_view oldName);

}  // namespace melodeck
