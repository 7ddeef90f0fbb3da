#pragma once
// Whether the hardware audio decoder is taken by another application at start-up (only
// when hardware decoding is in use at all). Tested in this order:
//  1. a video call: DWORD "VTCall" of HKLM "Software\Velmor\PHONE\" is 1;
//  2. the camera: a window of class "VelmorCamera" or of the camera application's main
//     window class exists, and HKCU "SOFTWARE\Velmor\Camera" "DeActivate" (default 0)
//     stays 0 over 10 reads 200 ms apart (nonzero = the camera released the hardware);
//  3. the streaming player, when HKLM "SOFTWARE\Velmor\Streaming" "EnableHWCodec" is
//     nonzero: a window of class "WCE_Streaming_Viewer_Window" exists and "DeActivate"
//     (default 1) reads nonzero within 10 reads 200 ms apart (nonzero = busy).
// The two "DeActivate" values have opposite meanings and defaults.
//
// Threads: the UI thread (it sleeps on the clock between reads).
#include <functional>
#include <string>
#include <string_view>

#include "platform/registry/RegPath.h"

namespace melodeck {

class Clock;
class Registry;

class HardwareConflict {
  public:
    // `windowExists(className)`: a top-level window of that class exists (any process).
    using WindowExists = std::function<bool(std::u16string_view className)>;
    HardwareConflict(Registry& registry, Clock& clock, WindowExists windowExists,
                     std::u16string cameraMainClass);

    bool Exists(bool hardwareDecoding);

  private:
    bool CameraConflicts();
    bool StreamingConflicts();
    // Reads `value` up to 10 times, 200 ms apart; true as soon as it is nonzero.
    bool BecomesNonzero(RegRoot root, const char16_t* key, uint32_t defaultValue);

    Registry& registry_;
    Clock& clock_;
    WindowExists windowExists_;
    std::u16string cameraMainClass_;
};

}  // namespace melodeck
