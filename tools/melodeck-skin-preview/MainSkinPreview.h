#pragma once
// Draws one view of a main skin ("browser", "music_player", "browser_edit",
// "ringtone") with sample content onto a canvas the size of the screen, the way the
// screens lay it out: title bar, list rows with their icons and colours, the player's
// buttons, texts and slider, and a sketch of the soft-key bar.
#include <string_view>

#include "platform/canvas/Canvas.h"

namespace melodeck {

class Skin;

namespace preview {

// False for an unknown view name.
bool DrawMainSkinView(const Skin& skin, std::u16string_view view, int displayMode, Canvas& canvas);
void DrawSoftKeys(Canvas& canvas, std::u16string_view left, std::u16string_view right);

}  // namespace preview
}  // namespace melodeck
