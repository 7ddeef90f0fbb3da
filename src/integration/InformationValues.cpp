#include "integration/InformationValues.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "settings/Settings.h"

namespace melodeck {

namespace {

uint32_t WholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

}  // namespace

InformationValues::InformationValues(Registry& registry)
    : key_(registry, RegRoot::LocalMachine, kInformationKey) {}

void InformationValues::WriteStarted() {
    std::lock_guard lock(mutex_);
    // The published values change every second while a song plays: they live in the
    // runtime folder, so that playing never writes to the disk.
    key_.registry().CreateVolatileKey(RegRoot::LocalMachine, kInformationKey);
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
    const uint32_t whole = WholeSeconds(seconds);
    std::lock_guard lock(mutex_);
    key_.WriteDword(u"duration", seconds > 0 ? whole : 1);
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

}  // namespace melodeck
