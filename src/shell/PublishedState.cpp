/*
 * Writes the playback state to registry values under one mutex. Most methods go through
 * WriteDword, which takes the lock for a single value, so a sequence such as PublishExit can
 * interleave with another thread's writes.
 */
#include "shell/PublishedState.h"

#include <atomic>

#include "mediainfo/SongInfo.h"
#include "platform/text/Text.h"
#include "settings/Settings.h"

namespace melodeck {
namespace {

std::atomic<uint16_t> g_sequence{0};

}  // namespace

PublishedState::PublishedState() : key_(RegRoot::LocalMachine, kInformationKey) {}

uint16_t PublishedState::Sequence() {
    return g_sequence.load();
}

void PublishedState::WriteDword(std::u16string_view name, uint32_t value) {
    std::lock_guard lock(mutex_);
    key_.WriteDword(name, value);
}

uint32_t PublishedState::ResetCommand() {
    // fetch_add returns the value before the increment: a counter of 3 writes 0x00030000 and
    // becomes 4.
    const uint32_t value = static_cast<uint32_t>(g_sequence.fetch_add(1)) << 16;
    WriteDword(u"command", value);
    return value;
}

void PublishedState::PublishStart() {
    ResetCommand();
    PublishStatus(STATUS_STARTED);
}

void PublishedState::PublishExit() {
    PublishStatus(STATUS_EXITING);
    PublishPosition(0);
    WriteDword(u"command", 0);
}

void PublishedState::PublishStatus(uint32_t status) {
    WriteDword(u"status", status);
}

void PublishedState::PublishSong(const SongInfo& info) {
    // One lock covers all three strings, so two songs cannot mix. WriteDword must not be called
    // here, since std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    key_.WriteString(u"title", text::Cut(info.title));
    key_.WriteString(u"artist", text::Cut(info.artist));
    key_.WriteString(u"album", text::Cut(info.album));
}

void PublishedState::PublishDuration(double seconds) {
    const auto whole = seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
    // 245.9 gives 245, while 0.4 is cut to 0 and written as 1.
    WriteDword(u"duration", whole ? whole : 1);
}

void PublishedState::PublishPosition(double seconds) {
    WriteDword(u"position", seconds > 0 ? static_cast<uint32_t>(seconds) : 0);
}

}  // namespace melodeck
