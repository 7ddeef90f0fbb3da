#pragma once
// The name dialog for a new own playlist or a new name of one: a caption, a prompt, an
// edit field and the OK/cancel soft keys. A name that is taken (by another playlist) is
// refused with a message and the dialog stays open, and so is a name that could leave
// the playlists folder. OK is grayed while the name is blank.
//
// Threads: the UI thread (a modal loop).
#include <string>
#include <string_view>

#include "platform/window/WindowSystem.h"

namespace melodeck {

class PlaylistManager;
class StringTable;

// The text with white space cut at both ends.
std::u16string TrimmedName(std::u16string_view text);
// "playlist<n>" with n one above the number of own playlists.
std::u16string ProposedPlaylistName(const PlaylistManager& playlists);

// Empty oldName: creates a playlist under a proposed name. True when a playlist was
// created or renamed (or the old name kept); *entered gets the name then.
bool AskPlaylistName(WindowSystem& system, WindowHandle owner, StringTable& strings,
                     PlaylistManager& playlists, std::u16string_view caption,
                     std::u16string_view oldName, std::u16string* entered = nullptr);

}  // namespace melodeck
