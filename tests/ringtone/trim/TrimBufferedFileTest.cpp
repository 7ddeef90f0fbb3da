/*
 * Checks the buffered source file's window: its size, when it is refilled, and that the bytes read
 * are the file's own. The fixture puts numbered files on a temporary device; the tests open them
 * through the device's file system and compare reads, views, seeks and copies with values worked
 * out from the offset. Reads move one position, which the tests follow with Tell. The last test
 * also drives the plain file class, which can create and write.
 */
#include <gtest/gtest.h>

#include <string>

#include "TrimStreamBuilder.h"
#include "ringtone/trim/CBufferedSrcFile.h"
#include "ringtone/trim/CSrcFile.h"

namespace melodeck {
namespace {

class TrimBufferedFileTest : public ::testing::Test {
  protected:
    // A file whose byte i is i mod 251, so every offset is recognisable.
    void WriteNumbered(const std::string& name, std::size_t size) {
        // 251 is prime and below 256, so the values fit a byte and do not line up with
        // power-of-two buffers: offset 65536 holds 25, not 0. Bytes taken from the wrong 64 KB
        // block therefore show up as wrong values.
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
        device.Put(name, bytes);
    }

    test::TrimDevice device;
};

// The window is the smallest power of two that holds the file, at least 65536 and at most 8388608.
// So 65536 bytes still fit the first size, 65537 doubles it, and an empty file gets the minimum.
TEST_F(TrimBufferedFileTest, WindowGrowsWithTheFileUpToEightMegabytes) {
    const struct {
        std::size_t size;
        uint32_t window;
    } cases[] = {{0, 65536},      {1000, 65536},    {65536, 65536},
                 {65537, 131072}, {200000, 262144}, {9000000, 8388608}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        WriteNumbered("w.bin", c.size);
        CBufferedSrcFile file(device.Files());
        ASSERT_TRUE(file.Open(u"\\w.bin", CFile::kModeRead));
        EXPECT_EQ(file.Length(), c.size);
        EXPECT_EQ(file.GetWindowSize(), c.window);
    }
}

TEST_F(TrimBufferedFileTest, ReadsThroughTheWindowAndRefillsOnlyWhenLeavingIt) {
    WriteNumbered("big.bin", 9000000);
    CBufferedSrcFile file(device.Files());
    ASSERT_TRUE(file.Open(u"\\big.bin", CFile::kModeRead));
    // Open has already filled the window once, so the count starts at 1 and a read inside the
    // window must leave it there.
    EXPECT_EQ(file.RefillCount(), 1u);
    uint32_t word = 0;
    ASSERT_TRUE(file.ReadWordAt(1000, &word));
    EXPECT_EQ(word, uint32_t{1000 % 251} << 24 | uint32_t{1001 % 251} << 16 |
                        uint32_t{1002 % 251} << 8 | 1003 % 251);
    EXPECT_EQ(file.RefillCount(), 1u);
    // Four bytes across the window's end come from a window refilled at the position.
    ASSERT_TRUE(file.ReadWordAt(8388606, &word));
    // The window first ended at 8388608, so only two of the four bytes lay in it. The top byte is
    // the one at the position itself, 8388606 % 251 = 186.
    EXPECT_EQ(word >> 24, 8388606u % 251);
    EXPECT_EQ(file.RefillCount(), 2u);
    EXPECT_EQ(file.Tell(), 8388610);
    // The last byte is readable, one more is not; neither is more than a window at once.
    uint8_t byte = 0;
    ASSERT_TRUE(file.Seek(-1, CFile::kOriginEnd));
    EXPECT_TRUE(file.Read(&byte, 1, 1));
    EXPECT_EQ(byte, (9000000 - 1) % 251);
    EXPECT_FALSE(file.Read(&byte, 1, 1));
    std::string tooLarge(8388609, '\0');
    ASSERT_TRUE(file.SeekToBegin());
    EXPECT_FALSE(file.Read(tooLarge.data(), 1, 8388609));
    // 4 x 2097152 is exactly the 8388608 bytes of a window, one byte fewer than the refused read.
    // That read must have left the position at 0 for the last byte to match below.
    EXPECT_TRUE(file.Read(tooLarge.data(), 4, 2097152));
    EXPECT_EQ(static_cast<uint8_t>(tooLarge[8388607]), 8388607u % 251);
}

// Only part of the window is held in memory; reads that jump around it, cross the held
// part's edges or step back by a few bytes still see the file's bytes.
TEST_F(TrimBufferedFileTest, ReadsAnywhereInTheWindowSeeTheFilesBytes) {
    WriteNumbered("jump.bin", 9000000);
    CBufferedSrcFile file(device.Files());
    ASSERT_TRUE(file.Open(u"\\jump.bin", CFile::kModeRead));
    const uint32_t offsets[] = {65534, 65531, 3,       131070,  131069, 8388604,
                                200,   65536, 8999996, 8999990, 0,      4000000};
    for (uint32_t offset : offsets) {
        SCOPED_TRACE(offset);
        uint32_t word = 0;
        ASSERT_TRUE(file.ReadWordAt(offset, &word));
        uint32_t expected = 0;
        for (uint32_t i = 0; i < 4; ++i) expected = expected << 8 | (offset + i) % 251;
        EXPECT_EQ(word, expected);
        const uint8_t* view = nullptr;
        // ReadWordAt left the position four bytes on, so the view needs a seek back to see the
        // same bytes.
        ASSERT_TRUE(file.Seek(offset, CFile::kOriginBegin));
        ASSERT_TRUE(file.ReadView(4, &view));
        EXPECT_EQ(view[3], (offset + 3) % 251);
    }
    // A view is at most the held part; a whole window is read by copying.
    const uint8_t* view = nullptr;
    ASSERT_TRUE(file.SeekToBegin());
    EXPECT_FALSE(file.ReadView(CBufferedSrcFile::kChunk + 1, &view));
    EXPECT_TRUE(file.ReadView(CBufferedSrcFile::kChunk, &view));
    EXPECT_EQ(view[CBufferedSrcFile::kChunk - 1], (CBufferedSrcFile::kChunk - 1) % 251);
}

TEST_F(TrimBufferedFileTest, SeeksStayInsideTheFileAndFailuresKeepThePosition) {
    WriteNumbered("s.bin", 100);
    CBufferedSrcFile file(device.Files());
    ASSERT_TRUE(file.Open(u"\\s.bin", CFile::kModeRead));
    const struct {
        int64_t offset;
        int origin;
        bool ok;
        int64_t position;  // afterwards, starting from 40
    } cases[] = {
        {0, CFile::kOriginBegin, true, 0},
        {100, CFile::kOriginBegin, true, 100},
        {101, CFile::kOriginBegin, false, 40},
        {-1, CFile::kOriginBegin, false, 40},
        {60, CFile::kOriginCurrent, true, 100},
        {61, CFile::kOriginCurrent, false, 40},
        {-40, CFile::kOriginCurrent, true, 0},
        {-41, CFile::kOriginCurrent, false, 40},
        {0, CFile::kOriginEnd, true, 100},
        {-100, CFile::kOriginEnd, true, 0},
        {1, CFile::kOriginEnd, false, 40},
        {-101, CFile::kOriginEnd, false, 40},
        {0, 7, false, 40},
    };
    // Each case starts again at 40, because a seek that worked moves the position. The end itself,
    // 100, is a valid position; 101, -1 and the unknown origin 7 are refused and leave 40.
    for (const auto& c : cases) {
        ASSERT_TRUE(file.Seek(40, CFile::kOriginBegin));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << " " << c.origin;
        EXPECT_EQ(file.Tell(), c.position) << c.offset << " " << c.origin;
    }
}

TEST_F(TrimBufferedFileTest, CopiesOutRangesWithoutMovingOrRefilling) {
    WriteNumbered("c.bin", 200000);
    CBufferedSrcFile file(device.Files());
    ASSERT_TRUE(file.Open(u"\\c.bin", CFile::kModeRead));
    uint32_t word = 0;
    ASSERT_TRUE(file.ReadWordAt(100, &word));
    DeviceFile out = device.Files().Open(u"\\out.bin", OpenMode::CreateAlways);
    ASSERT_TRUE(out);
    EXPECT_EQ(file.CopyTo(out, 150000, 50000), 50000);
    WriteNumbered("c.bin", 300000);  // grown since Open: still only its length then
    // 150000 + 50001 is one past the 200000 bytes seen at Open, so nothing is copied, not even the
    // part that fits; the size of the output confirms it.
    EXPECT_EQ(file.CopyTo(out, 150000, 50001), 0);
    // 100 plus the four bytes of the word: neither copy moved the position.
    EXPECT_EQ(file.Tell(), 104);
    EXPECT_EQ(file.RefillCount(), 1u);
    out.Close();
    const std::string copied = device.Get("out.bin");
    ASSERT_EQ(copied.size(), 50000u);
    for (std::size_t i = 0; i < copied.size(); i += 4999) {
        EXPECT_EQ(static_cast<uint8_t>(copied[i]), (150000 + i) % 251) << i;
    }
}

TEST_F(TrimBufferedFileTest, OpensExistingFilesForReadingOnly) {
    WriteNumbered("r.bin", 10);
    CBufferedSrcFile file(device.Files());
    EXPECT_FALSE(file.Open(u"\\r.bin", CFile::kModeCreate));
    EXPECT_FALSE(file.Open(u"\\missing.bin", CFile::kModeRead));
    ASSERT_TRUE(file.Open(u"\\r.bin", CFile::kModeRead));
    EXPECT_FALSE(file.Write("x", 1, 1));
    file.Close();
    EXPECT_EQ(file.Tell(), -1);
    // Still ten bytes, so the refused create did not truncate the file and the refused write added
    // nothing.
    EXPECT_EQ(device.Get("r.bin").size(), 10u);

    CSrcFile out(device.Files());
    ASSERT_TRUE(out.Open(u"\\r.bin", CFile::kModeCreate));  // "wb+" truncates
    EXPECT_EQ(out.Length(), 0u);
    EXPECT_TRUE(out.Write("abcdef", 2, 3));
    EXPECT_TRUE(out.SeekToBegin());
    char back[6];
    EXPECT_TRUE(out.Read(back, 3, 2));
    EXPECT_FALSE(out.Read(back, 1, 1));
    out.Close();
    EXPECT_EQ(device.Get("r.bin"), "abcdef");
}

}  // namespace
}  // namespace melodeck
