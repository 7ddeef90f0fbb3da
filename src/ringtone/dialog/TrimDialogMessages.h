#pragma once
// The trim dialog's private messages, notification codes and timers. The preview
// player, its event sink and the active-call watcher reach the dialog only through
// these posted messages; the bitmap controls post TRIM_NOTIFY_MESSAGE (CBmpBase.h).
#include <cstdint>

#include "ringtone/skin/CBmpBase.h"
#include "ringtone/skin/TrimControlHost.h"

namespace melodeck {

inline constexpr uint32_t TRIM_MSG_MEDIA_READY = 0x401;
inline constexpr uint32_t TRIM_MSG_SEEK = 0x402;  // wParam: seconds
inline constexpr uint32_t TRIM_MSG_MEDIA_ERROR = 0x403;
inline constexpr uint32_t TRIM_MSG_STOP = 0x404;
inline constexpr uint32_t TRIM_MSG_CALL_CHANGED = 0x406;
inline constexpr uint32_t TRIM_MSG_PLAYING_AGAIN = 0x407;   // playing again after buffering
inline constexpr uint32_t TRIM_MSG_WAVEFORM_READY = 0x408;  // the song's peaks were computed

// Notification codes of the preview (the controls' codes are in CBmpBase.h).
inline constexpr uint32_t TRIM_NOTIFY_PREVIEW_STARTED = 1;
inline constexpr uint32_t TRIM_NOTIFY_PREVIEW_STOPPED = 2;
inline constexpr uint32_t TRIM_NOTIFY_SCRUB_FORWARD = 4;
inline constexpr uint32_t TRIM_NOTIFY_SCRUB_BACKWARD = 5;

inline constexpr uintptr_t TRIM_TIMER_PROGRESS = 100;  // 100 ms while the preview plays
inline constexpr uintptr_t TRIM_TIMER_STATE = 101;     // the current state's timer
inline constexpr uintptr_t TRIM_TIMER_RESTART = 102;   // once, 1600 ms after buffering
inline constexpr uintptr_t TRIM_TIMER_DURATION = 103;  // polls for a late duration

inline constexpr uint32_t kTrimProgressMs = 100;
inline constexpr uint32_t kTrimKeyRepeatMs = 80;
inline constexpr uint32_t kTrimRestartMs = 1000;
inline constexpr uint32_t kTrimBufferingCheckMs = 1600;

// Items of the trimmer's item list.
inline constexpr int TRIM_ITEM_PLAY = 0;
inline constexpr int TRIM_ITEM_MARK_IN = 1;
inline constexpr int TRIM_ITEM_MARK_OUT = 2;

// Control ids of the trimmer skin.
inline constexpr int TRIM_ID_TITLE = 1;
inline constexpr int TRIM_ID_LENGTH = 2;
inline constexpr int TRIM_ID_TIME = 3;
inline constexpr int TRIM_ID_SLIDER = 4;
inline constexpr int TRIM_ID_ITEMS = 5;

// The shortest piece, in seconds.
inline constexpr int kTrimMinimumSelection = 3;

}  // namespace melodeck
