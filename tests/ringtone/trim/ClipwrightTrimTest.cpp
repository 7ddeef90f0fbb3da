#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TrimStreamBuilder.h"
#include "ringtone/trim/CClipwright.h"

namespace melodeck {
namespace {

using test::TrimFrameSpec;

uint32_t MainDataBegin(const std::string& frame, bool crc) {
    const std::size_t side = crc ? 6 : 4;
    return uint32_t{static_cast<uint8_t>(frame[side])} << 1 |
           static_cast<uint8_t>(frame[side + 1]) >> 7;
}

// Lowers the process's file size limit for one scope, so that writing the piece fails
// part way (EFBIG instead of SIGXFSZ).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST(ClipwrightTrimTest, CopiesWholeFramesFromStartToEndWithoutChangingThem) {
    // 44,100 Hz without a Xing header: 0 to 10 s is frames 0 to 382.
    const TrimFrameSpec spec{};
    const std::string source = test::TrimFrames(spec, 1000);
    test::TrimDevice device;
    CClipwright engine(device.Files());
    ASSERT_TRUE(engine.Open(device.Put("song.mp3", source)));
    engine.SetUseToc(1);  // no Xing header: stays by frame rate
    EXPECT_EQ(engine.PositioningMode(), 0);
    ASSERT_TRUE(engine.Trim(u"\\RT_piece.mp3", 0, 10));
    EXPECT_EQ(device.Get("RT_piece.mp3"), source.substr(0, 383 * 417));

    // A mark-out past the end stops at the end of the last frame, and the destination is
    // overwritten.
    ASSERT_TRUE(engine.Trim(u"\\RT_piece.mp3", 20, 600));
    EXPECT_EQ(device.Get("RT_piece.mp3"), source.substr(765 * 417));
}

TEST(ClipwrightTrimTest, SilencesLeadingFramesThatReachIntoCutFrames) {
    const struct {
        const char* name;
        TrimFrameSpec spec;
        std::vector<uint32_t> silenced;  // main_data_begin written into each silenced frame
    } cases[] = {
        // 104-byte frames with 68 bytes of main data, each reaching 100 bytes back.
        {"mpeg1 stereo", {.bitRateKbps = 32, .mainDataBegin = 100}, {0, 68}},
        {"mpeg1 mono crc",
         {.bitRateKbps = 32, .mono = true, .crc = true, .mainDataBegin = 100},
         {0, 81}},
        // 26-byte frames with 3 bytes of main data: four frames before 10 is available.
        {"mpeg2 stereo crc",
         {.version = 2, .bitRateKbps = 8, .sampleRate = 22050, .crc = true, .mainDataBegin = 10},
         {0, 3, 6, 9}},
        {"mpeg2.5 mono",
         {.version = 0, .bitRateKbps = 8, .sampleRate = 8000, .mono = true, .mainDataBegin = 120},
         {0, 59, 118}},
        {"nothing to repair", {.bitRateKbps = 32}, {}},
        {"layer II has no reservoir", {.layer = 2, .bitRateKbps = 32}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t length = test::TrimFrameLength(c.spec);
        const uint32_t side = test::TrimSideInfoSize(c.spec);
        const std::string source = test::TrimFrames(c.spec, 600);
        test::TrimDevice device;
        CClipwright engine(device.Files());
        ASSERT_TRUE(engine.Open(device.Put("song.mp3", source)));
        ASSERT_TRUE(engine.Trim(u"\\piece.mp3", 2, 4));
        const uint32_t start = static_cast<uint32_t>(2 * engine.FirstFrame()->framesPerSecond);
        const std::string piece = device.Get("piece.mp3");
        ASSERT_EQ(piece.size() % length, 0u);
        ASSERT_GT(piece.size() / length, c.silenced.size());

        for (std::size_t i = 0; i < c.silenced.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string frame = piece.substr(i * length, length);
            const std::string original = source.substr((start + i) * length, length);
            EXPECT_EQ(frame.substr(0, 4), original.substr(0, 4));
            EXPECT_EQ(MainDataBegin(frame, c.spec.crc), c.silenced[i]);
            // No granule is left: everything after main_data_begin is zero.
            const std::size_t sideStart = c.spec.crc ? 6 : 4;
            const std::string rest = frame.substr(sideStart + 2, side - 2);
            EXPECT_EQ(rest.find_first_not_of('\0'), std::string::npos);
            EXPECT_EQ(static_cast<uint8_t>(frame[sideStart + 1]) & 0x7F, 0);
            EXPECT_EQ(frame.substr(sideStart + side), original.substr(sideStart + side));
            if (c.spec.crc) {
                const uint16_t crc = test::TrimFrameCrc(frame, side);
                EXPECT_EQ(static_cast<uint8_t>(frame[4]), crc >> 8);
                EXPECT_EQ(static_cast<uint8_t>(frame[5]), crc & 0xFF);
            }
        }
        // From the first frame that needed no change on, the piece is the source.
        const std::size_t repaired = c.silenced.size() * length;
        EXPECT_EQ(piece.substr(repaired),
                  source.substr(start * length + repaired, piece.size() - repaired));
    }
}

TEST(ClipwrightTrimTest, RewritesTheXingHeaderForThePiece) {
    const TrimFrameSpec spec{};
    const std::string xingFrame = test::TrimXingFrame(spec, {.frameCount = 400, .byteCount = 1});
    const std::string audio = test::TrimFrames(spec, 400);
    const std::string tag = test::TrimId3v2Tag(64);
    test::TrimDevice device;
    CClipwright engine(device.Files());
    ASSERT_TRUE(engine.Open(device.Put("vbr.mp3", tag + xingFrame + audio)));

    // By frame rate: 2 to 6 s is frames 76 to 229 (154 frames).
    for (int round = 0; round < 2; ++round) {  // the source's header is used every time
        ASSERT_TRUE(engine.Trim(u"\\piece.mp3", 2, 6));
        const std::string piece = device.Get("piece.mp3");
        ASSERT_EQ(piece.size(), 155u * 417);
        const std::string header = piece.substr(0, 417);
        EXPECT_EQ(header.substr(0, 40), xingFrame.substr(0, 40));
        EXPECT_EQ(test::TrimReadBigEndian(header, 44), 155u);
        EXPECT_EQ(test::TrimReadBigEndian(header, 48), 155u * 417);
        // Entry p is frame ceil(p x 1.53125) of the piece, in 256ths of its 154 frames.
        const auto toc = [&](int p) { return static_cast<uint8_t>(header[52 + p]); };
        EXPECT_EQ(toc(0), 0);
        EXPECT_EQ(toc(1), 3);     // frame 2
        EXPECT_EQ(toc(50), 128);  // frame 77
        EXPECT_EQ(toc(99), 252);  // frame 152
        for (int p = 1; p < 100; ++p) EXPECT_GE(toc(p), toc(p - 1)) << p;
        EXPECT_EQ(header.substr(152), xingFrame.substr(152));
        EXPECT_EQ(piece.substr(417), audio.substr(76 * 417, 154 * 417));
    }

    // A piece cut short by the end keeps the source's entries it cannot reach.
    ASSERT_TRUE(engine.Trim(u"\\tail.mp3", 8, 12));  // frames 306 to 399: 2.45 of 4 s
    const std::string tail = device.Get("tail.mp3");
    EXPECT_EQ(test::TrimReadBigEndian(tail, 44), 95u);
    EXPECT_EQ(static_cast<uint8_t>(tail[52 + 60]), 250);  // frame 92 of 94
    EXPECT_EQ(static_cast<uint8_t>(tail[52 + 61]), static_cast<uint8_t>(xingFrame[52 + 61]));
    EXPECT_EQ(static_cast<uint8_t>(tail[52 + 99]), static_cast<uint8_t>(xingFrame[52 + 99]));

    // In the trim dialog's mode, by the table of contents, the piece is the same.
    engine.SetUseToc(1);
    EXPECT_EQ(engine.PositioningMode(), 1);
    ASSERT_TRUE(engine.Trim(u"\\toc.mp3", 2, 6));
    EXPECT_TRUE(device.Get("toc.mp3") == device.Get("piece.mp3"));
}

// A VBR song as an encoder writes it: a Xing frame, then frames whose bit rate changes
// every few frames. Each frame carries its index at the start of its main data, so that
// a piece's bytes show which frames of the song it holds.
struct VbrSong {
    std::string file;
    std::vector<uint32_t> offsets;  // of every frame after the Xing frame, and the end
};

VbrSong MakeVbrSong(int frames, const test::TrimXingSpec& xing) {
    const uint32_t rates[] = {32, 256, 64, 320, 128, 40, 192, 96};
    const uint32_t xingLength = test::TrimFrameLength({});
    std::string audio;
    std::vector<uint32_t> offsets;
    for (int i = 0; i < frames; ++i) {
        offsets.push_back(xingLength + static_cast<uint32_t>(audio.size()));
        std::string frame = test::TrimFrame({.bitRateKbps = rates[i / 3 % 8]});
        frame[36] = static_cast<char>(i >> 8);
        frame[37] = static_cast<char>(i);
        audio += frame;
    }
    offsets.push_back(xingLength + static_cast<uint32_t>(audio.size()));
    test::TrimXingSpec header = xing;
    header.frameCount = static_cast<uint32_t>(frames);
    header.byteCount = offsets.back();
    if (header.toc && header.tocEntries.empty()) {
        // The encoder's table: entry p is where the frame at p % of the time starts, in
        // 256ths of the bytes from the Xing frame on.
        for (int p = 0; p < 100; ++p) {
            header.tocEntries.push_back(
                static_cast<uint8_t>(uint64_t{offsets[p * frames / 100]} * 256 / header.byteCount));
        }
    }
    return {test::TrimXingFrame({}, header) + audio, offsets};
}

// The user marks whole seconds and expects the piece to start and end there, whichever
// mode the cut is made in and whatever the table of contents says.
TEST(ClipwrightTrimTest, PiecesStartAndEndWithinAFrameOfTheMarks) {
    std::vector<uint8_t> misleading(100);  // the first half of the time in a quarter of the bytes
    for (int p = 0; p < 100; ++p)
        misleading[p] = static_cast<uint8_t>(p < 50 ? p * 64 / 50 : 64 + (p - 50) * 192 / 50);
    const struct {
        const char* name;
        test::TrimXingSpec xing;
    } songs[] = {
        {"table of contents", {}},
        {"misleading table", {.tocEntries = misleading}},
        {"no table", {.toc = false}},
    };
    const struct {
        int32_t s, e;
    } marks[] = {{0, 3}, {2, 6}, {10, 20}, {13, 16}, {19, 22}, {23, 26}};
    constexpr double kFrame = 1152.0 / 44100;
    for (const auto& song : songs) {
        SCOPED_TRACE(song.name);
        const VbrSong vbr = MakeVbrSong(1000, song.xing);  // 26.1 s
        test::TrimDevice device;
        CClipwright engine(device.Files());
        ASSERT_TRUE(engine.Open(device.Put("song.mp3", vbr.file)));
        for (int mode : {0, 1}) {
            engine.SetUseToc(mode);
            for (const auto& m : marks) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << m.s << ".." << m.e);
                ASSERT_TRUE(engine.Trim(u"\\piece.mp3", m.s, m.e));
                const std::string audio = device.Get("piece.mp3").substr(vbr.offsets[0]);
                const std::size_t at = vbr.file.find(audio, vbr.offsets[0]);
                ASSERT_NE(at, std::string::npos);
                const auto frameAt = [&](std::size_t offset) {
                    const auto found = std::find(vbr.offsets.begin(), vbr.offsets.end(), offset);
                    EXPECT_NE(found, vbr.offsets.end()) << offset;
                    return static_cast<double>(found - vbr.offsets.begin());
                };
                // The first frame starts, and the last one ends, within a frame of the marks.
                EXPECT_NEAR(frameAt(at) * kFrame, m.s, kFrame);
                EXPECT_NEAR(frameAt(at + audio.size()) * kFrame, m.e, kFrame);
            }
        }
    }
}

// A long song is walked only as far as a cut needs. Every piece must be the one a walk
// of the whole file gives, also where the Xing header is off by a frame, is followed by
// a tag, or promises more bytes than the file holds.
TEST(ClipwrightTrimTest, PiecesOfALongSongAreThoseOfAWholeWalk) {
    // 3,000 frames (78 s) at three bit rates, so that offsets and times do not run
    // in step.
    std::string audio;
    for (int i = 0; i < 3000; ++i) {
        const uint32_t rates[] = {128, 160, 96, 192, 128};
        audio += test::TrimFrame({.bitRateKbps = rates[i % 5],
                                  .padding = i % 3 == 0,
                                  .mainDataBegin = i % 7 == 0 ? 300u : 0u});
    }
    const auto xingFor = [&](uint32_t frames, uint32_t bytes, bool toc) {
        return test::TrimXingFrame(
            {}, {.toc = toc, .frameCount = frames, .byteCount = bytes, .tocEntries = {}});
    };
    const uint32_t xingLength = test::TrimFrameLength({});
    const uint32_t bytes = xingLength + static_cast<uint32_t>(audio.size());
    const std::string id3v1 = "TAG" + std::string(125, 'x');
    const struct {
        const char* name;
        std::string file;
    } songs[] = {
        {"frames after the header", xingFor(3000, bytes, true) + audio},
        {"header counts itself", xingFor(3001, bytes, true) + audio},
        {"tags around", test::TrimId3v2Tag(300) + xingFor(3000, bytes, true) + audio + id3v1},
        {"no table of contents", xingFor(3000, bytes, false) + audio},
        {"promises more bytes", xingFor(3000, bytes + 5000, true) + audio},
        {"file cut short", xingFor(3000, bytes, true) + audio.substr(0, audio.size() - 200)},
    };
    const struct {
        int32_t s, e;
    } cuts[] = {{0, 5}, {10, 20}, {30, 31}, {39, 41}, {70, 200}, {77, 78}, {80, 90}};
    for (const auto& song : songs) {
        SCOPED_TRACE(song.name);
        test::TrimDevice device;
        const std::u16string path = device.Put("song.mp3", song.file);
        CClipwright whole(device.Files());
        ASSERT_TRUE(whole.Open(path));
        const std::vector<uint32_t> offsets = whole.FrameOffsets();  // walks the whole file
        for (int mode : {0, 1}) {
            whole.SetUseToc(mode);
            for (const auto& cut : cuts) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << ", " << cut.s << ".." << cut.e);
                // Each cut from a freshly opened engine, which has walked nothing yet.
                CClipwright lazy(device.Files());
                ASSERT_TRUE(lazy.Open(path));
                lazy.SetUseToc(mode);
                const bool cutLazily = lazy.Trim(u"\\lazy.mp3", cut.s, cut.e);
                ASSERT_EQ(cutLazily, whole.Trim(u"\\whole.mp3", cut.s, cut.e));
                if (cutLazily) {
                    EXPECT_TRUE(device.Get("lazy.mp3") == device.Get("whole.mp3"));
                }
                EXPECT_EQ(lazy.FrameOffsets(), offsets);
            }
        }
    }
}

TEST(ClipwrightTrimTest, WritesOnlyTheXingFieldsTheSourceHas) {
    const struct {
        const char* name;
        TrimFrameSpec spec;
        test::TrimXingSpec xing;
        uint32_t tagOffset;
    } cases[] = {
        {"frames only", {}, {.bytes = false, .toc = false, .frameCount = 9}, 36},
        {"bytes only", {}, {.frames = false, .toc = false, .byteCount = 9}, 36},
        {"bytes and toc, mpeg1 mono", {.mono = true}, {.frames = false}, 21},
        {"all, mpeg2 mono",
         {.version = 2, .bitRateKbps = 64, .sampleRate = 22050, .mono = true},
         {},
         13},
        {"none", {}, {.frames = false, .bytes = false, .toc = false}, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xingFrame = test::TrimXingFrame(c.spec, c.xing);
        const std::string audio = test::TrimFrames(c.spec, 300);
        const uint32_t length = test::TrimFrameLength(c.spec);
        test::TrimDevice device;
        CClipwright engine(device.Files());
        ASSERT_TRUE(engine.Open(device.Put("vbr.mp3", xingFrame + audio)));
        ASSERT_TRUE(engine.XingInfo()->hasXing);
        EXPECT_EQ(engine.XingInfo()->tagOffset, c.tagOffset);
        ASSERT_TRUE(engine.Trim(u"\\piece.mp3", 1, 2));
        const auto* first = engine.FirstFrame();
        const uint32_t start = static_cast<uint32_t>(first->framesPerSecond);
        const uint32_t end = static_cast<uint32_t>(std::ceil(2 * first->framesPerSecond));
        const std::string header = device.Get("piece.mp3").substr(0, length);

        std::string expected = xingFrame;
        std::size_t at = c.tagOffset + 8;
        auto put = [&](uint32_t value) {
            for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<char>(value >> (24 - 8 * i));
            at += 4;
        };
        if (c.xing.frames) put(end - start + 1);
        if (c.xing.bytes) put((end - start + 1) * length);
        if (c.xing.toc) {
            EXPECT_EQ(header[at], 0);
            expected.replace(at, 100, header.substr(at, 100));
        }
        EXPECT_EQ(header, expected);
    }
}

TEST(ClipwrightTrimTest, RefusedSelectionsCreateNoDestination) {
    test::TrimDevice device;
    CClipwright engine(device.Files());
    EXPECT_FALSE(engine.Trim(u"\\piece.mp3", 0, 1));                              // not open
    ASSERT_TRUE(engine.Open(device.Put("song.mp3", test::TrimFrames({}, 200))));  // 5.2 s
    device.Put("kept.mp3", "old");
    const struct {
        int32_t s, e;
    } cases[] = {{3, 3}, {4, 3}, {-1, 2}, {6, 9} /* frame 229 of 200 */};
    for (const auto& c : cases) {
        EXPECT_FALSE(engine.Trim(u"\\piece.mp3", c.s, c.e)) << c.s << ".." << c.e;
        EXPECT_FALSE(engine.Trim(u"\\kept.mp3", c.s, c.e));
    }
    EXPECT_FALSE(device.Exists("piece.mp3"));
    EXPECT_EQ(device.Get("kept.mp3"), "old");
    EXPECT_FALSE(engine.Trim(u"\\no folder\\piece.mp3", 0, 2));  // cannot be created
    EXPECT_TRUE(engine.Close());
    EXPECT_FALSE(engine.Trim(u"\\piece.mp3", 0, 2));
}

TEST(ClipwrightTrimTest, AFailedWriteLeavesTheDestinationAsItWas) {
    const TrimFrameSpec repairable{.bitRateKbps = 32, .mainDataBegin = 100};
    const struct {
        const char* name;
        std::string source;
        rlim_t limit;
    } cases[] = {
        {"xing frame", test::TrimXingFrame({}, {}) + test::TrimFrames({}, 400), 200},
        {"repaired frame", test::TrimFrames(repairable, 400), 150},
        {"unchanged copy", test::TrimFrames({}, 400), 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TrimDevice device;
        CClipwright engine(device.Files());
        ASSERT_TRUE(engine.Open(device.Put("song.mp3", c.source)));
        device.Put("kept.mp3", "old");
        bool trimmed, replaced;
        {
            FileSizeLimit limit(c.limit);
            trimmed = engine.Trim(u"\\piece.mp3", 1, 5);
            replaced = engine.Trim(u"\\kept.mp3", 1, 5);
        }
        EXPECT_FALSE(trimmed);
        EXPECT_FALSE(replaced);
        EXPECT_FALSE(device.Exists("piece.mp3"));
        EXPECT_EQ(device.Get("kept.mp3"), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(device.HostPath("")),
                                std::filesystem::directory_iterator()),
                  6);  // the song, kept.mp3 and the device's default folders
        EXPECT_TRUE(engine.Trim(u"\\piece.mp3", 1, 5));  // the engine is still usable
    }
}

TEST(ClipwrightTrimTest, FactoryAndDestroyPairNullTheOwnersPointer) {
    test::TrimDevice device;
    CClipwright* engine = CreateClipwright(device.Files());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->Open(device.Put("song.mp3", test::TrimFrames({}, 100))));
    DestroyClipwright(engine);
    EXPECT_EQ(engine, nullptr);
    DestroyClipwright(engine);  // nothing to do
}

}  // namespace
}  // namespace melodeck
