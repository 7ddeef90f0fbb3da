// The media-information benchmark, Melodeck side.
//   mediainfo_bench generate DIR      writes the corpus: 10,000 small MP3 files (ID3v2.3
//                                     mostly, some 2.4 and 2.2, encodings 0, 1 and 3,
//                                     some padding, most with ID3v1), 1,000 WMA and
//                                     1,000 AAC files with ID3 tags
//   mediainfo_bench read DIR ROUNDS   reads every file with ReadMediaInfo through the
//                                     device file system, ROUNDS timed passes after a
//                                     warm-up pass; prints files per second
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TagFixtures.h"
#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace {

using namespace melodeck;
using namespace melodeck::fixtures;
namespace fs = std::filesystem;

// Generates a tagged corpus or times reading it; the two commands share only the directory, with
// its "mp3", "wma" and "aac" folders. While generating, every choice is drawn from one Words
// object that is passed down to the tag and audio builders, so adding or dropping a single draw
// changes all the files after it. Reading mounts the directory into a device file system, collects
// the paths once and then runs the same list through ReadMediaInfo in every pass.
constexpr int kMp3Files = 10000;
constexpr int kWmaFiles = 1000;
constexpr int kAacFiles = 1000;

// The engine's sequence is fixed by the C++ standard, but how a distribution maps it to a range is
// left to the library. The same seed repeats the corpus with one standard library and may give
// another with a different one.
class Words {
  public:
    explicit Words(uint32_t seed) : rng_(seed) {}
    // Both ends are included, and lo must not exceed hi.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Chance(30) is true for draws 1 to 30 out of 100.
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    // A text of about `length` units; `wide` allows letters beyond windows-1252.
    std::u16string Text(int length, bool wide) {
        static const std::u16string kLatin = u"abcdefghijklmnopqrstuvwxyz \u00E9\u00FC\u00F1\u00C5";
        static const std::u16string kWide = u"\u65E5\u672C\u0416\u03A9\u20AC";
        std::u16string out;
        for (int i = 0; i < length; ++i) {
            // With `wide` false the Chance draw is skipped altogether, so narrow and wide texts
            // use up the generator at different rates.
            if (wide && Chance(10)) {
                out += kWide[Between(0, static_cast<int>(kWide.size()) - 1)];
            } else {
                out += kLatin[Between(0, static_cast<int>(kLatin.size()) - 1)];
            }
        }
        // A text never starts with a space, so even one of a single unit is not blank. Length 0
        // gives an empty text.
        if (!out.empty() && out[0] == u' ') out[0] = u'X';
        return out;
    }

  private:
    std::mt19937 rng_;
};

std::string MpegAudio(Words& w) {
    // Frame headers of 128 kbit/s 44.1 kHz frames (417 bytes each), zero payload.
    std::string out;
    // Each frame is as long as its header implies: 144 x 128000 / 44100 = 417.96, cut to 417
    // without padding. With another length the next header would not be where a parser looks for
    // it.
    const int frames = w.Between(5, 20);
    for (int f = 0; f < frames; ++f) {
        std::string frame(417, '\0');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = '\x90';
        frame[3] = '\x64';
        out += frame;
    }
    return out;
}

std::string AdtsAudio(Words& w) {
    std::string out;
    const int frames = w.Between(5, 20);
    for (int f = 0; f < frames; ++f) {
        // The length counts the 7 header bytes too and is spread over three of them: 200 >> 3 = 25
        // fills the fifth byte and 200 & 7 = 0 the top bits of the sixth. The highest two bits
        // belong in the fourth byte, which is constant here, so the length must stay below 2,048.
        const int length = 200;
        std::string frame(length, '\0');
        const char header[7] = {'\xFF',
                                '\xF1',
                                '\x50',
                                '\x80',
                                static_cast<char>(length >> 3),
                                static_cast<char>(((length & 7) << 5) | 0x1F),
                                '\xFC'};
        frame.replace(0, 7, header, 7);
        out += frame;
    }
    return out;
}

std::string Id3Tag(Words& w, int version) {
    // Tags of version 2 draw from encodings 0 and 1 only; the other versions may also get 3.
    const int encodings22[] = {0, 1};
    const int encodings[] = {0, 1, 3};
    auto encoding = [&] {
        return version == 2 ? encodings22[w.Between(0, 1)] : encodings[w.Between(0, 2)];
    };
    // Version 2.2 frames have three-letter names, later ones four, so callers pass both.
    auto id = [&](const char* v23, const char* v22) { return version == 2 ? v22 : v23; };
    Id3v2 tag(version);
    auto text = [&](const char* v23, const char* v22, int length) {
        // Drawn before the text, because encoding 0 has one byte per character and cannot hold the
        // wide letters. The same value then goes into the frame, so the text and its encoding
        // agree.
        const int enc = encoding();
        tag.Text(id(v23, v22), w.Text(length, enc != 0), enc);
    };
    // Title and artist are written every time and are at least one unit long; the frames below
    // depend on chance.
    text("TIT2", "TT2", w.Between(1, 60));
    text("TPE1", "TP1", w.Between(1, 40));
    if (w.Chance(85)) text("TALB", "TAL", w.Between(1, 50));
    if (w.Chance(70)) {
        // Half of the genres are a number in brackets, such as "(17)", and half are plain text.
        tag.Text(id("TCON", "TCO"),
                 w.Chance(50) ? u"(" + text::FromUtf8(std::to_string(w.Between(0, 147))) + u")"
                              : w.Text(w.Between(3, 12), false));
    }
    if (w.Chance(30)) text("TCOM", "TCM", w.Between(3, 30));
    if (w.Chance(60)) tag.Text(id("TRCK", "TRK"), text::FromUtf8(std::to_string(w.Between(1, 20))));
    if (w.Chance(40)) tag.Text(id("TYER", "TYE"), u"1999");
    if (w.Chance(30)) {
        // The length is given because the literal starts with a zero byte and would otherwise come
        // out empty. The 5 bytes are the encoding, the three letters of the language and the end
        // of an empty description.
        tag.Frame(id("COMM", "COM"), std::string("\0eng\0", 5) + text::ToAnsi(w.Text(40, false)));
    }
    if (w.Chance(10)) {
        // The lengths again count embedded zeros: 1 + 3 + 1 + 1 = 6 for the short form, 1 + 10 + 1
        // + 1 + 1 = 14 for the long one. Filler bytes stand for the picture.
        tag.Frame(
            id("APIC", "PIC"),
            std::string(version == 2 ? "\0JPG\3\0" : "\0image/jpeg\0\3\0", version == 2 ? 6 : 14) +
                std::string(static_cast<std::size_t>(w.Between(1024, 4096)), '\x5A'));
    }
    if (w.Chance(40)) tag.Padding(static_cast<std::size_t>(w.Between(16, 2048)));
    return tag.Bytes();
}

std::string Id3v1Tag(Words& w) {
    // No text exceeds 30 characters, the width of these fields in ID3v1, and all are narrow, so
    // each character becomes one byte.
    return Id3v1(text::ToAnsi(w.Text(w.Between(1, 30), false)),
                 text::ToAnsi(w.Text(w.Between(1, 30), false)),
                 text::ToAnsi(w.Text(w.Between(0, 30), false)),
                 static_cast<uint8_t>(w.Between(0, 150)));
}

std::string WmaFile(Words& w) {
    using namespace asf;
    std::string fileProperties(80, '\0');
    std::string streamProperties = std::string(
        "\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B", 16);  // audio
    // The 18 is the size of the format block at the end, from Le16(0x161) on: 2 + 2 + 4 + 4 + 2 +
    // 2 + 2 bytes. Adjust it if a field there changes.
    streamProperties += std::string(16, '\0') + std::string(8, '\0') + Le32(18) + Le32(0) +
                        Le16(1) + Le32(0) + Le16(0x161) + Le16(2) + Le32(44100) + Le32(16000) +
                        Le16(2973) + Le16(16) + Le16(0);
    const std::string streamGuid("\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65",
                                 16);
    // The number in the middle tells how the value is stored: 0 goes with UTF-16 text, 3 with a
    // 32-bit number. It must match the value beside it.
    std::vector<Descriptor> descriptors = {
        {Wide(u"WM/AlbumTitle"), 0, Wide(w.Text(w.Between(1, 50), true))},
        {Wide(u"WM/TrackNumber"), 3, Le32(static_cast<uint32_t>(w.Between(1, 20)))},
        {Wide(u"WM/Year"), 0, Wide(u"2004")},
    };
    if (w.Chance(70))
        descriptors.push_back({Wide(u"WM/Genre"), 0, Wide(w.Text(w.Between(3, 12), false))});
    if (w.Chance(30))
        descriptors.push_back({Wide(u"WM/Composer"), 0, Wide(w.Text(w.Between(3, 30), true))});
    const std::string header = Header({
        Object(kFilePropertiesGuid, fileProperties),
        Object(streamGuid, streamProperties),
        Content({Wide(w.Text(w.Between(1, 60), true)), Wide(w.Text(w.Between(1, 40), true)),
                 Wide(u"(c) 2004"), "", ""}),
        Extended(descriptors),
    });
    const std::string dataGuid("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                               16);
    const std::string payload(static_cast<std::size_t>(w.Between(2048, 8192)), '\0');
    // The size covers the object's own 50 bytes as well: GUID 16, size 8, zeros 16, Le64 8 and
    // Le16 2. A payload of 2,048 bytes gives 2,098.
    return header + dataGuid + Le64(50 + payload.size()) + std::string(16, '\0') + Le64(0) +
           Le16(0x0101) + payload;
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path FileName(const fs::path& dir, const char* kind, int i, const char* ext) {
    char name[64];
    // File 2345 of "mp3" becomes "mp3/02/mp3 02345.mp3", so a folder holds at most 1,000 files.
    std::snprintf(name, sizeof name, "%s/%02d/%s %05d.%s", kind, i / 1000, kind, i, ext);
    return dir / name;
}

int Generate(const fs::path& dir) {
    Words w(20261221);
    for (int i = 0; i < kMp3Files; ++i) {
        const int pick = w.Between(1, 100);
        // Picks 1 to 70 give version 2.3, 71 to 85 give 2.4 and 86 to 100 give 2.2.
        const int version = pick <= 70 ? 3 : pick <= 85 ? 4 : 2;
        std::string file = Id3Tag(w, version) + MpegAudio(w);
        // An ID3v1 tag is looked for in the last 128 bytes of a file, so it has to be appended
        // after the audio.
        if (w.Chance(80)) file += Id3v1Tag(w);
        Write(FileName(dir, "mp3", i, "mp3"), file);
    }
    for (int i = 0; i < kWmaFiles; ++i) Write(FileName(dir, "wma", i, "wma"), WmaFile(w));
    for (int i = 0; i < kAacFiles; ++i) {
        std::string file = Id3Tag(w, 3) + AdtsAudio(w);
        if (w.Chance(30)) file += Id3v1Tag(w);
        Write(FileName(dir, "aac", i, "aac"), file);
    }
    // Written after the last song file, and outside the three folders that Read walks.
    std::ofstream(dir / ".complete") << "1\n";
    std::printf("corpus: %d MP3, %d WMA, %d AAC files in %s\n", kMp3Files, kWmaFiles, kAacFiles,
                dir.c_str());
    return 0;
}

int Read(const fs::path& dir, int rounds) {
    DeviceLayoutOptions options;
    options.deviceRoot = (dir / "device").string();
    options.configFile = (dir / "device.conf").string();
    std::ofstream(options.configFile) << "# benchmark layout\n";
    options.cardsDirs = {(dir / "cards").string()};
    fs::create_directories(options.cardsDirs[0]);
    options.mounts.push_back({u"\\Bench", fs::absolute(dir).string()});
    std::string error;
    DeviceFileSystem files;
    if (!files.Configure(options, &error)) {
        std::fprintf(stderr, "mediainfo_bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::u16string> paths;
    for (const char* kind : {"mp3", "wma", "aac"}) {
        for (const auto& entry : fs::recursive_directory_iterator(dir / kind)) {
            if (!entry.is_regular_file()) continue;
            // "DIR/mp3/00/mp3 00007.mp3" becomes "\Bench\mp3\00\mp3 00007.mp3", a path under the
            // mount above.
            std::u16string path =
                u"\\Bench\\" + text::FromUtf8(fs::relative(entry.path(), dir).string());
            std::replace(path.begin(), path.end(), u'/', u'\\');
            paths.push_back(std::move(path));
        }
    }
    // Directory iteration has no fixed order; sorting makes every run read the files in the same
    // one.
    std::sort(paths.begin(), paths.end());
    const DeviceFileSource source(files);
    std::vector<double> rates;
    std::size_t withTitle = 0;
    std::size_t checksum = 0;
    // Round 0 is the warm-up, so ROUNDS = 5 makes six passes and five rates. withTitle starts
    // again in each pass, but checksum adds up over all of them, so it compares only between runs
    // with the same ROUNDS.
    for (int round = 0; round <= rounds; ++round) {
        withTitle = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& path : paths) {
            SongInfo info;
            ReadMediaInfo(path, &info, source);
            checksum += info.title.size() + info.artist.size() + info.album.size() +
                        info.genre.size() + info.composer.size();
            withTitle += !info.title.empty() && !info.artist.empty();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (round > 0) rates.push_back(static_cast<double>(paths.size()) / took.count());
    }
    std::sort(rates.begin(), rates.end());
    // Prints the median pass; with an even number of rates, the higher of the middle two. There is
    // at least one rate because main raises ROUNDS to 1 or more.
    std::printf("melodeck files=%zu with_title_and_artist=%zu checksum=%zu files_per_second=%.0f\n",
                paths.size(), withTitle, checksum, rates[rates.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 3) return Generate(argv[2]);
    if (command == "read" && argc == 4) return Read(argv[2], std::max(1, std::atoi(argv[3])));
    std::fprintf(stderr, "usage: mediainfo_bench generate DIR | read DIR ROUNDS\n");
    return 2;
}
