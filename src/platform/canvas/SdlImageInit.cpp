#include "platform/canvas/SdlImageInit.h"

#include <SDL_image.h>

#include <mutex>

namespace melodeck {

void EnsureSdlImage() {
    static std::once_flag once;
    // Never shut down: bitmaps may outlive any owner that would call IMG_Quit.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

}  // namespace melodeck
