// The tag readers take from a song file the tag's bytes and little more: a library scan
// of large songs must not read their audio, nor the covers among the tags. The readers
// take the file's first page in one read (and moov's), and the rest of a tag in pieces
// of 16 KiB at most: fewer reads, not the audio. A cover is passed over by its header;
// in Ogg, where a picture in the comment spans pages, by the pages' headers, and not at
// all when it is the last comment.
#include <gtest/gtest.h>

#include "FormatFixtures.h"
#include "Printers.h"
#include "mediainfo/MediaInfo.h"
#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {
namespace {

using namespace fixtures;

// Counts the bytes its streams hand out.
class CountingFileSource final : public FileSource {
  public:
    explicit CountingFileSource(const FileSource& files) : files_(files) {}
    bool Exists(std::u16string_view path) const override { return files_.Exists(path); }
    std::unique_ptr<ByteStream> Open(std::u16string_view path) const override {
        auto stream = files_.Open(path);
        if (!stream) return nullptr;
        return std::make_unique<Counted>(std::move(stream), &bytesRead_);
    }
    uint64_t BytesRead() const { return bytesRead_; }

  private:
    class Counted final : public ByteStream {
      public:
        Counted(std::unique_ptr<ByteStream> stream, uint64_t* count)
            : stream_(std::move(stream)), count_(count) {}
        int64_t Read(void* buffer, std::size_t bytes) override {
            const int64_t n = stream_->Read(buffer, bytes);
            if (n > 0) *count_ += static_cast<uint64_t>(n);
            return n;
        }
        int64_t Seek(int64_t offset, SeekOrigin origin) override {
            return stream_->Seek(offset, origin);
        }
        int64_t Tell() override { return stream_->Tell(); }
        int64_t Size() override { return stream_->Size(); }

      private:
        std::unique_ptr<ByteStream> stream_;
        uint64_t* count_;
    };

    const FileSource& files_;
    mutable uint64_t bytesRead_ = 0;
};

constexpr std::size_t kSongSize = 10 * 1024 * 1024;
constexpr std::size_t kId3v1Size = 128;

// `head` and `tail` with audio between them, `kSongSize` bytes in all.
std::string Song(const std::string& head, const std::string& tail = {}) {
    return head + Audio(kSongSize - head.size() - tail.size()) + tail;
}

TEST(BytesRead, ReadersTakeTheTagsNotTheAudio) {
    const std::string smallTag = Id3v2(3)
                                     .Text("TIT2", u"Title")
                                     .Text("TPE1", u"Artist", 1)
                                     .Text("TCON", u"(17)")
                                     .Frame("TRCK", std::string("\0"
                                                                "4",
                                                                2))
                                     .Padding(1024)
                                     .Bytes();
    // Cover art ahead of the text frames, larger than one read of the readers.
    const std::string coverFirst = Id3v2(4)
                                       .Frame("APIC", std::string(300 * 1024, 'p'))
                                       .Text("TIT2", u"After the cover", 3)
                                       .Padding(512)
                                       .Bytes();
    const std::string v1 = Id3v1("v1 title", "v1 artist", "v1 album", 8);
    const std::string wmaHeader =
        asf::Header({asf::Object(asf::kFilePropertiesGuid, std::string(80, '\0')),
                     asf::Content({asf::Wide(u"Wma title"), asf::Wide(u"Wma artist")}),
                     asf::Extended({{asf::Wide(u"WM/AlbumTitle"), 0, asf::Wide(u"Wma album")}})});
    // A picture block of 5 MB ahead of the comment block.
    const std::string flacComment = flac::Block(
        flac::kComment, vorbis::Comment({"TITLE=Flac title", "ALBUM=Flac album"}), true);
    const std::string flacHead = "fLaC" + flac::StreamInfo() +
                                 flac::Block(flac::kPicture, std::string(5 << 20, 'p')) +
                                 flacComment;
    const std::string oggHead =
        ogg::Stream({ogg::VorbisId(),
                     ogg::VorbisComment(vorbis::Comment({"TITLE=Ogg title", "ALBUM=Ogg album"})),
                     ogg::VorbisSetup()});
    // A picture of 1 MB in the comment, in the pages of 4 KiB that libogg writes: between
    // the two fields, and after them (where taggers put it).
    const std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(1 << 20, 'p');
    const auto oggWithPicture = [&](const std::vector<std::string>& comments) {
        return ogg::Stream(
            {ogg::VorbisId(), ogg::VorbisComment(vorbis::Comment(comments)), ogg::VorbisSetup()}, 1,
            16);
    };
    const std::string oggPictureBetween =
        oggWithPicture({"TITLE=Ogg title", picture, "ALBUM=Ogg album"});
    const std::string oggPictureLast =
        oggWithPicture({"TITLE=Ogg title", "ALBUM=Ogg album", picture});
    constexpr std::size_t kPageBody = 16 * 255;
    constexpr uint64_t kLongestPageHeader = 27 + 255;
    const uint64_t picturePages = picture.size() / kPageBody + 1;
    constexpr uint64_t kPiece = 16 * 1024;
    // The audio first, the tags in moov after it, past tracks of a few hundred bytes.

    const std::string mp4Tail =
        mp4::Atom("moov", mp4::Atom("mvhd", std::string(100, '\0')) + mp4::Trak() +
                              mp4::Atom("udta", mp4::Meta(mp4::Item("\xA9nam", {"M4a title"}) +
                                                          mp4::Item("\xA9"
                                                                    "alb",
                                                                    {"M4a album"}))));
    const std::string mp4Head =
        mp4::Ftyp() + Be32(static_cast<uint32_t>(8 + kSongSize - mp4Tail.size())) + "mdat";
    // The same at the end of the file, with a sound track of real size ahead of udta
    // and a cover of 1 MB among the items.
    const std::string cover = mp4::Item("covr", {std::string(1 << 20, 'c')});
    const std::string bigTrak =
        mp4::Atom("trak", mp4::Atom("tkhd", std::string(84, '\0')) +
                              mp4::Atom("mdia", mp4::Atom("hdlr", Be32(0) + Be32(0) + "soun" +
                                                                      std::string(13, '\0'))) +
                              mp4::Atom("stbl", std::string(40 * 1024, 's')));
    const std::string coverTail =
        mp4::Atom("moov", mp4::Atom("mvhd", std::string(100, '\0')) + bigTrak +
                              mp4::Atom("udta", mp4::Meta(mp4::Item("\xA9nam", {"M4a title"}) +
                                                          mp4::Item("\xA9"
                                                                    "alb",
                                                                    {"M4a album"}) +
                                                          cover)));
    const std::string coverHead =
        mp4::Ftyp() + Be32(static_cast<uint32_t>(8 + kSongSize - coverTail.size())) + "mdat";
    // An ID3v2 tag of texts (after the cover) and headers, without the cover's body.
    const uint64_t coverFirstTexts = coverFirst.size() - 300 * 1024;
    const struct {
        const char* name;
        std::u16string path;
        std::string file;
        uint64_t tagBytes;  // what a reader must read at least
        uint64_t ahead;     // what it may read past the tag in fewer reads
        std::u16string title;
        std::u16string album;
    } cases[] = {
        {"Mp3BothTags", u"\\a\\s.mp3", Song(smallTag, v1), smallTag.size() + kId3v1Size,
         TagFileReader::kFirstPage, u"Title", u"v1 album"},
        {"Mp3CoverFirst", u"\\a\\s.mp3", Song(coverFirst, v1), coverFirstTexts + kId3v1Size,
         TagFileReader::kFirstPage + kPiece, u"After the cover", u"v1 album"},
        {"Mp3Id3v1Only", u"\\a\\s.mp3", Song({}, v1), kId3v1Size, TagFileReader::kFirstPage,
         u"v1 title", u"v1 album"},
        {"Mp3NoTags", u"\\a\\s.mp3", Song({}), 0, TagFileReader::kFirstPage, u"s", {}},
        // The tag manager keeps the longer of the two values.
        {"AacBothTags", u"\\a\\s.aac", Song(smallTag, v1), smallTag.size() + kId3v1Size, 0,
         u"v1 title", u"v1 album"},
        {"Wma", u"\\a\\s.wma", Song(wmaHeader), wmaHeader.size(), 0, u"Wma title", u"Wma album"},
        {"FlacPictureFirst", u"\\a\\s.flac", Song(flacHead), flacComment.size(),
         TagFileReader::kFirstPage, u"Flac title", u"Flac album"},
        {"OggVorbis", u"\\a\\s.ogg", Song(oggHead), oggHead.size(), 16 * 1024, u"Ogg title",
         u"Ogg album"},
        {"OggPictureBetweenTheFields", u"\\a\\s.ogg", Song(oggPictureBetween),
         oggPictureBetween.size() - picture.size(),
         picturePages * kLongestPageHeader + TagFileReader::kFirstPage + 2 * kPiece, u"Ogg title",
         u"Ogg album"},
        {"OggPictureLast", u"\\a\\s.ogg", Song(oggPictureLast),
         oggPictureLast.size() - picture.size(), TagFileReader::kFirstPage + 2 * kPiece,
         u"Ogg title", u"Ogg album"},
        {"Mp4MoovLast", u"\\a\\s.m4a", mp4Head + Song({}, mp4Tail), mp4Head.size() + 600,
         2 * TagFileReader::kFirstPage, u"M4a title", u"M4a album"},
        {"Mp4CoverAfterTheTexts", u"\\a\\s.m4a", coverHead + Song({}, coverTail),
         coverHead.size() + 600, 3 * TagFileReader::kFirstPage, u"M4a title", u"M4a album"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource memory;
        memory.AddFile(c.path, c.file);
        const CountingFileSource files(memory);
        SongInfo info;
        ReadMediaInfo(c.path, &info, files);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.album, c.album);
        // The headers that tell whether a tag is there, and the tags themselves.
        constexpr uint64_t kProbes = 10 + kId3v1Size + 30;
        EXPECT_LE(files.BytesRead(), c.tagBytes + c.ahead + kProbes);
    }
}

}  // namespace
}  // namespace melodeck
