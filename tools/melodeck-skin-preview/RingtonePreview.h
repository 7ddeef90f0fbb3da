#pragma once
// The ringtone screen's look from a main skin: its title, length and the two choices
// over the "ringtone" background. (The screen itself belongs to the ringtone maker.)
#include "platform/canvas/Canvas.h"

namespace melodeck {
class ScreenSkinHolder;
}

namespace melodeck::preview {

void DrawRingtone(const ScreenSkinHolder& skin, Canvas& canvas);

}  // namespace melodeck::preview
