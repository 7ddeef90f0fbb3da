/*
 * Decides whether another application holds the decoder by combining registry values with window
 * lookups. Exists asks the cheap video call question first and stops at the first conflict; the
 * camera and streaming tests share the polling in BecomesNonzero but read its result in opposite
 * ways.
 */
#include "integration/HardwareConflict.h"

#include "platform/clock/Clock.h"
#include "platform/registry/Registry.h"

namespace melodeck {

namespace {

constexpr int kReads = 10;
constexpr uint32_t kReadGapMs = 200;
constexpr char16_t kPhoneKey[] = u"Software\\Velmor\\PHONE\\";
constexpr char16_t kCameraKey[] = u"SOFTWARE\\Velmor\\Camera";
constexpr char16_t kStreamingKey[] = u"SOFTWARE\\Velmor\\Streaming";

}  // namespace

HardwareConflict::HardwareConflict(Registry& registry, Clock& clock, WindowExists windowExists,
                                   std::u16string cameraMainClass)
    : registry_(registry),
      clock_(clock),
      windowExists_(std::move(windowExists)),
      cameraMainClass_(std::move(cameraMainClass)) {}

bool HardwareConflict::Exists(bool hardwareDecoding) {
    if (!hardwareDecoding) return false;
    uint32_t videoCall = 0;
    if (registry_.QueryDword(RegRoot::LocalMachine, kPhoneKey, u"VTCall", &videoCall) &&
        videoCall == 1) {
        return true;
    }
    return CameraConflicts() || StreamingConflicts();
}

bool HardwareConflict::CameraConflicts() {
    // The camera's class name may be empty, which skips the second lookup.
    const bool open = windowExists_(u"VelmorCamera") ||
                      (!cameraMainClass_.empty() && windowExists_(cameraMainClass_));
    if (!open) return false;
    // A missing value counts as 0, so an open camera that never writes it is a conflict after all
    // the reads.
    return !BecomesNonzero(RegRoot::CurrentUser, kCameraKey, 0);
}

bool HardwareConflict::StreamingConflicts() {
    uint32_t hardwareCodec = 0;
    // The result can be ignored: a failed read is meant to leave the 0, which means no hardware
    // codec.
    registry_.QueryDword(RegRoot::LocalMachine, kStreamingKey, u"EnableHWCodec", &hardwareCodec);
    if (hardwareCodec == 0 || !windowExists_(u"WCE_Streaming_Viewer_Window")) return false;
    return BecomesNonzero(RegRoot::LocalMachine, kStreamingKey, 1);
}

// Ten reads have nine gaps, so a value that stays 0 blocks the caller for about 1800 ms; a nonzero
// default with a missing value returns at once.
bool HardwareConflict::BecomesNonzero(RegRoot root, const char16_t* key, uint32_t defaultValue) {
    for (int i = 0; i < kReads; ++i) {
        if (i > 0) clock_.Sleep(kReadGapMs);
        uint32_t value = defaultValue;
        if (!registry_.QueryDword(root, key, u"DeActivate", &value)) {
            value = defaultValue;
        }
        if (value != 0) return true;
    }
    return false;
}

}  // namespace melodeck
