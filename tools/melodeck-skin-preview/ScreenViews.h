#pragma once
// One view of a main skin ("browser", "music_player", "browser_edit" (the playlist
// editor), "browser_check" (the song selection), "ringtone", "message" and "menu" (a message box
// and a context menu over the browser)) as the program shows it: the program's
// own title bar, browser panel, player screen and soft-key bar on a headless screen, filled with
// sample songs.
#include <cstdint>
#include <string_view>

#include "platform/canvas/Bitmap.h"

namespace melodeck {
class DeviceFileSystem;
}

namespace melodeck::preview {

enum class ViewResult { Ok, BadSkin, UnknownView };

ViewResult RenderMainView(const DeviceFileSystem& files, std::u16string_view skinPath,
                          uint16_t languageId, std::u16string_view view, int displayMode,
                          bool landscape, Bitmap* out);

}  // namespace melodeck::preview
