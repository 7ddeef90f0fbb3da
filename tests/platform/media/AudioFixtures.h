#pragma once
// Test audio made with GStreamer itself: a sine tone of a given length as MP3 (with
// ID3v2 title and artist), WMA (ASF), ADTS AAC, FLAC, Ogg Vorbis, Opus, or AAC and ALAC
// in MPEG-4 (these with title and artist too), written to a host file.
#include <string>

namespace melodeck::test {

enum class AudioFormat { Mp3, Wma, Aac, Flac, Vorbis, Opus, M4a, Alac };

// Seconds are rounded to tenths. `moreTags` are further tags in taginject's form
// ("replaygain-track-gain=-10.0,replaygain-track-peak=0.5"; ADTS AAC takes none). False
// (with a reason on stderr) when the encoder or muxer is missing.
bool WriteTone(const std::string& hostPath, AudioFormat format, double seconds,
               const std::string& title = "", const std::string& artist = "",
               const std::string& moreTags = "");

// ".mp3", ".wma", ".aac", ".flac", ".ogg", ".opus", ".m4a" (AAC and ALAC)
const char* Extension(AudioFormat format);

}  // namespace melodeck::test
