#pragma once
// The GStreamer command-line tools as the tests' encoder and decoder: shell commands run
// as child processes on the test's own temporary files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace melodeck::test {

struct ShellResult {
    int status = -1;
    std::string output;
};

inline ShellResult Shell(const std::string& command) {
    ShellResult run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    run.status = pclose(pipe);
    return run;
}

// Host paths here are the test's own temporary folders; quoted for the shell.
inline std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

inline bool HasElement(const char* name) {
    return Shell(std::string("gst-inspect-1.0 --exists ") + name).status == 0;
}

// The first of `elements` that GStreamer lacks, or null.
inline const char* MissingElement(std::initializer_list<const char*> elements) {
    for (const char* element : elements) {
        if (!HasElement(element)) return element;
    }
    return nullptr;
}

// Encodes 16-bit mono samples at 44,100 Hz as an MP3 file through lamemp3enc with the
// given settings and muxers after it ("xingmux ! id3v2mux"), with a title and an artist
// tag when given. False (with the tool's output in *output) on failure.
inline bool EncodeMp3(const std::string& host, const std::vector<int16_t>& samples,
                      const std::string& encoder, const std::string& title = "",
                      const std::string& artist = "", std::string* output = nullptr) {
    const std::string wav = host + ".wav";
    {
        std::ofstream out(wav, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(44100);
        u32(44100 * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    }
    std::string tags;
    if (!title.empty() || !artist.empty()) {
        tags = "taginject tags=\"title=\\\"" + title + "\\\",artist=\\\"" + artist + "\\\"\" ! ";
    }
    const ShellResult run =
        Shell("gst-launch-1.0 -q filesrc location=" + Quote(wav) + " ! wavparse ! audioconvert ! " +
              tags + encoder + " ! filesink location=" + Quote(host));
    std::error_code error;
    std::filesystem::remove(wav, error);
    if (output) *output = run.output;
    return run.status == 0;
}

// A sine tone of `seconds` at 440 Hz; `amplitude` 0..32767 per third of its length.
inline std::vector<int16_t> ToneInThirds(double seconds, int first, int middle, int last) {
    const std::size_t count = static_cast<std::size_t>(seconds * 44100);
    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int amplitude = i < count / 3 ? first : i < 2 * count / 3 ? middle : last;
        samples[i] =
            static_cast<int16_t>(amplitude * std::sin(2 * 3.14159265358979 * 440 * i / 44100.0));
    }
    return samples;
}

// Decodes a host file to 16-bit mono at 44,100 Hz; its length in seconds, or -1. A
// decoder error or warning fails the test.
inline double DecodedSeconds(const std::string& host) {
    const std::string raw = host + ".raw";
    const ShellResult run = Shell("gst-launch-1.0 filesrc location=" + Quote(host) +
                                  " ! decodebin ! audioconvert ! audioresample ! "
                                  "audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
                                  "filesink location=" +
                                  Quote(raw));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(raw, error);
    std::filesystem::remove(raw, error);
    return bytes == static_cast<std::uintmax_t>(-1) ? -1 : static_cast<double>(bytes) / 2 / 44100;
}

}  // namespace melodeck::test
