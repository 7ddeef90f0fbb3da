#pragma once
// Value ids and result codes of the tag manager (CID3Mng).
#include <cstdint>

namespace melodeck {

// Value ids.
inline constexpr uint32_t TAG_TITLE = 0x60000001;
inline constexpr uint32_t TAG_ARTIST = 0x60000002;
inline constexpr uint32_t TAG_ALBUM = 0x60000003;
inline constexpr uint32_t TAG_GENRE = 0x60000004;
inline constexpr uint32_t TAG_COMPOSER = 0x60000008;
inline constexpr uint32_t TAG_ALBUM_ARTIST = 0x60000010;
inline constexpr uint32_t TAG_TRACK = 0x60000011;
inline constexpr uint32_t TAG_DISC = 0x60000012;
inline constexpr uint32_t TAG_YEAR = 0x60000013;

// Results: 0 is success.
inline constexpr uint32_t ID3_OK = 0;
inline constexpr uint32_t ID3_E_OPEN_FAILED = 0x80000001;    // the file cannot be opened
inline constexpr uint32_t ID3_E_NO_TAG = 0x80000002;         // neither ID3v1 nor ID3v2
inline constexpr uint32_t ID3_E_ARGUMENT = 0x80000003;       // path or file table missing
inline constexpr uint32_t ID3_E_UNSUPPORTED = 0x80000005;    // a format no reader handles
inline constexpr uint32_t ID3_E_VALUE_ABSENT = 0x83000001;   // no such value in the file
inline constexpr uint32_t ID3_E_UNKNOWN_VALUE = 0x83000002;  // not one of the TAG_ ids

}  // namespace melodeck
