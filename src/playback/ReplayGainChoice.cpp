#include "playback/ReplayGainChoice.h"

#include "platform/text/Text.h"

namespace melodeck {

ReplayGainSetting ReplayGainSettingFrom(int32_t stored) {
    switch (stored) {
        case static_cast<int32_t>(ReplayGainSetting::Off):
            return ReplayGainSetting::Off;
        case static_cast<int32_t>(ReplayGainSetting::Track):
            return ReplayGainSetting::Track;
        default:
            return ReplayGainSetting::Auto;
    }
}

bool PlaysAlbumInOrder(bool shuffle, std::u16string_view album, std::u16string_view before,
                       std::u16string_view after) {
    return !shuffle && !album.empty() &&
           (text::EqualsNoCase(album, before) || text::EqualsNoCase(album, after));
}

ReplayGainMode ChooseReplayGainMode(ReplayGainSetting setting, bool albumInOrder) {
    switch (setting) {
        case ReplayGainSetting::Off:
            return ReplayGainMode::Off;
        case ReplayGainSetting::Track:
            return ReplayGainMode::Track;
        case ReplayGainSetting::Auto:
            break;
    }
    return albumInOrder ? ReplayGainMode::Album : ReplayGainMode::Track;
}

}  // namespace melodeck
