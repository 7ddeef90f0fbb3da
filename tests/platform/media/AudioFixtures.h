#pragma once
// Test audio made with GStreamer itself: a sine tone of a given length as MP3 (with
// ID3v2 title and artist), WMA (ASF) or ADTS AAC, written to a host file.
#include <string>

namespace melodeck::test {

enum class AudioFormat { Mp3, Wma, Aac };

// Seconds are rounded to tenths. False (with a reason on stderr) when the encoder or muxer
// is missing.
bool WriteTone(const std::string& hostPath, AudioFormat format, double seconds,
               const std::string& title = "", const std::string& artist = "");

const char* Extension(AudioFormat format);  // ".mp3", ".wma", ".aac"

}  // namespace melodeck::test
