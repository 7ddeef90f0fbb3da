/*
 * Writes the playback state into one registry key and reads command arguments from it. Each method
 * takes mutex_ for its whole registry access, so values written together are not interleaved with
 * another thread's. The "setting" and "available" bits are kept in memory and written whole on
 * each report, without reading the key back.
 */
#include "integration/InformationValues.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {

namespace {

uint32_t WholeSeconds(double seconds) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(seconds > 0)) return 0;
    // Converting a double beyond the range of uint32_t is undefined, so large values stop at the
    // maximum; 12.9 becomes 12.
    return seconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

uint32_t WithBit(uint32_t bits, uint32_t bit, bool on) {
    return on ? (bits | bit) : (bits & ~bit);
}

uint32_t SettingBit(PlayMode mode) {
    switch (mode) {
        case PlayMode::Mute:
            return kSettingMute;
        case PlayMode::Repeat:
            return kSettingRepeat;
        case PlayMode::Shuffle:
            return kSettingShuffle;
    }
    // An unknown mode gives no bit, and WithBit then leaves the settings as they were.
    return 0;
}

}  // namespace

InformationValues::InformationValues(Registry& registry)
    : key_(registry, RegRoot::LocalMachine, kInformationKey) {
    // The published values change every second while a song plays: they live in the
    // runtime folder, so that playing never writes to the disk. Made so before the
    // first value (the stored play modes) is written.
    registry.CreateVolatileKey(RegRoot::LocalMachine, kInformationKey);
}

void InformationValues::WriteStarted() {
    std::lock_guard lock(mutex_);
    // The cast comes before the shift because a uint16_t would be promoted to signed int, where
    // 0x8000 << 16 does not fit.
    key_.WriteDword(u"command", uint32_t{sequence_++} << 16);
    key_.WriteDword(u"status", kStatusStarted);
}

void InformationValues::WriteExit() {
    std::lock_guard lock(mutex_);
    key_.WriteDword(u"status", kStatusExited);
    key_.WriteDword(u"position", 0);
    key_.WriteDword(u"command", 0);
}

void InformationValues::ConsumeCommand() {
    std::lock_guard lock(mutex_);
    // With sequence_ at 3 this writes 0x00030000 and leaves 4; after 65535 it goes on at 0.
    key_.WriteDword(u"command", uint32_t{sequence_++} << 16);
}

void InformationValues::WriteStatus(uint32_t status) {
    std::lock_guard lock(mutex_);
    key_.WriteDword(u"status", status);
}

void InformationValues::WriteSong(const SongInfo& song) {
    std::lock_guard lock(mutex_);
    key_.WriteString(u"title", text::Cut(song.title));
    key_.WriteString(u"artist", text::Cut(song.artist));
    key_.WriteString(u"album", text::Cut(song.album));
}

void InformationValues::WriteDuration(double seconds) {
    // A song shorter than a second is 0 (the fraction is cut off); 1 says it has no length.
    const uint32_t whole = seconds > 0 ? WholeSeconds(seconds) : 1;
    std::lock_guard lock(mutex_);
    key_.WriteDword(u"duration", whole);
}

void InformationValues::WritePosition(double seconds) {
    std::lock_guard lock(mutex_);
    key_.WriteDword(u"position", WholeSeconds(seconds));
}

uint32_t InformationValues::ReadCommandValue() {
    std::lock_guard lock(mutex_);
    return key_.ReadDword(u"command_value", 0);
}

uint16_t InformationValues::Sequence() const {
    std::lock_guard lock(mutex_);
    return sequence_;
}

uint32_t InformationValues::Available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

void InformationValues::OnPlayMode(PlayMode mode, bool on) {
    std::lock_guard lock(mutex_);
    // Changing the bit and writing the value happen under one lock, otherwise two reports could
    // leave the older combination in the registry.
    setting_ = WithBit(setting_, SettingBit(mode), on);
    key_.WriteDword(u"setting", setting_);
}

void InformationValues::OnVolume(int volume) {
    std::lock_guard lock(mutex_);
    key_.WriteDword(u"volumn", static_cast<uint32_t>(volume));
}

void InformationValues::OnNeighbour(Neighbour neighbour, bool exists) {
    std::lock_guard lock(mutex_);
    available_ = WithBit(
        available_, neighbour == Neighbour::Next ? kAvailableNext : kAvailablePrevious, exists);
    key_.WriteDword(u"available", available_);
}

}  // namespace melodeck
