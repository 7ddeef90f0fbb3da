#pragma once
// The look of the toolkit's windows taken from a skin, so that a message box or a menu
// belongs to the screens around it: the surface is the browser's title bar colour, the
// accent its selection bar's, the texts the list's colours, the face the list's font.
// Without a skin (or without the images) the toolkit's own defaults stay.
//
// Threads: the UI thread.
#include "platform/window/ToolkitTheme.h"

namespace melodeck {

class ScreenSkinHolder;

ToolkitTheme ToolkitThemeFromSkin(const ScreenSkinHolder& skin);

}  // namespace melodeck
