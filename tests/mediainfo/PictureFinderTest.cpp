// The covers embedded in songs of every format, and files whose pictures are damaged,
// oversized or missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "FormatFixtures.h"
#include "TagFixtures.h"
#include "TempDir.h"
#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/PictureFinder.h"

namespace melodeck {
namespace {

using namespace fixtures;

// Bytes that change under the unsynchronisation scheme (FF before 111xxxxx and 00).
const std::string kFront = "\xFF\xD8\xFF\xE0 front \xFF";
// Holds no FF, so unsynchronisation leaves it unchanged, and differs from kFront, so a test can
// tell which picture was chosen.
const std::string kBack = "\x89PNG back";

// Data of an APIC frame: encoding byte, zero-terminated MIME type, kind, description with its
// terminator, then the picture up to the end of the frame. No field gives the picture's length or
// start, so both depend on finding the end of the description.
std::string Apic(uint8_t kind, const std::string& picture, int encoding = 0) {
    // In UTF-16 the terminator is two bytes and counts only at an even offset. This description is
    // FF FE 64 00 00 00: a search at every byte would stop at offset 3 and leave a stray zero in
    // front of the picture.
    std::string description =
        encoding == 1 ? std::string("\xFF\xFE", 2) + Utf16Le(u"d") + std::string(2, '\0')
                      : std::string("d\0", 2);
    return std::string(1, static_cast<char>(encoding)) + std::string("image/jpeg\0", 11) +
           static_cast<char>(kind) + description + picture;
}

// Body of a FLAC picture block, numbers big-endian: kind, MIME type and description each after its
// length, width, height, depth, colour count, then data length and data. `length` replaces only
// the data length, so a case can claim 5000 bytes where far fewer follow.
std::string FlacPicture(uint32_t kind, const std::string& picture,
                        std::optional<uint32_t> length = std::nullopt) {
    return Be32(kind) + Be32(10) + "image/jpeg" + Be32(1) + "d" + Be32(1) + Be32(1) + Be32(24) +
           Be32(0) + Be32(length.value_or(static_cast<uint32_t>(picture.size()))) + picture;
}

// Takes three bytes as one 24-bit number and writes four 6-bit digits; bytes missing from the last
// group count as zero and leave '=' at the end. A lone FF gives v = FF0000, digits 63 and 48, so
// "/w==".
std::string Base64(const std::string& in) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // The cast matters because plain char may be signed: a byte such as FF would then spread
        // ones over the higher bits of v.
        uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

std::string PictureComment(uint32_t kind, const std::string& picture) {
    return "METADATA_BLOCK_PICTURE=" + Base64(FlacPicture(kind, picture));
}

// Value of a WM/Picture attribute: kind, little-endian size, MIME type and an empty description as
// zero-terminated UTF-16LE, then the picture. The size counts the picture alone, not the strings
// before it.
std::string WmPicture(uint8_t kind, const std::string& picture) {
    return std::string(1, static_cast<char>(kind)) + Le32(static_cast<uint32_t>(picture.size())) +
           asf::Wide(u"image/jpeg") + asf::Wide(u"") + picture;
}

// A header extension holding a metadata library with one WM/Picture record.
std::string MetadataLibrary(const std::string& value) {
    // The length 16 is spelled out because a GUID may hold zero bytes, as the next one does, and a
    // plain literal would end at the first.
    const std::string guid{"\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16};
    const std::string extension{"\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65",
                                16};
    const std::string name = asf::Wide(u"WM/Picture");
    // The name length is in bytes with the terminator, 22 for WM/Picture. The value length has 32
    // bits here, against 16 in asf::Extended.
    const std::string record = Le16(0) + Le16(0) + Le16(static_cast<uint16_t>(name.size())) +
                               Le16(1) + Le32(static_cast<uint32_t>(value.size())) + name + value;
    const std::string library = asf::Object(guid, Le16(1) + record);
    // The size field covers the whole library object, its 24-byte header included.
    return asf::Object(extension, std::string(16, '\0') + Le16(6) +
                                      Le32(static_cast<uint32_t>(library.size())) + library);
}

// asf::Extended writes the value size in 16 bits, so the picture must be small enough to keep the
// value below 65,536 bytes.
asf::Descriptor WmPictureDescriptor(uint8_t kind, const std::string& picture) {
    return {asf::Wide(u"WM/Picture"), 1, WmPicture(kind, picture)};
}

// Takes the raw content of covr, so a case can pass a data atom that breaks off before any
// picture.
std::string Mp4Cover(const std::string& covr) {
    return mp4::File(mp4::Item("\xA9nam", {"T"}) + mp4::Atom("covr", covr));
}

// A front cover, kind 3, must win over another kind that comes before it, and another kind is
// taken when there is no front. A picture whose size field runs past its container is expected to
// be absent, not cut short, yet a comment count of 1000 over a single comment still yields that
// comment's picture.
TEST(PictureFinder, FindsTheFrontCoverOfEveryFormat) {
    const std::string comment =
        vorbis::Comment({"TITLE=T", PictureComment(0, kBack), PictureComment(3, kFront)});
    const struct {
        const char* name;
        std::u16string path;
        std::string file;
        std::string expected;  // empty: no picture
    } cases[] = {
        {"Id3v23FrontAfterOther", u"\\a.mp3",
         Id3v2(3).Text("TIT2", u"T")
                 .Frame("APIC", Apic(0, kBack))
                 .Frame("APIC", Apic(3, kFront))
                 .Bytes() +
             Audio(64),
         kFront},
        {"Id3v23OnlyOther", u"\\a.mp3", Id3v2(3).Frame("APIC", Apic(4, kBack)).Bytes(), kBack},
        {"Id3v22Pic", u"\\a.mp3",
         Id3v2(2).Frame("PIC", std::string("\0JPG\x03\0", 6) + kFront).Bytes(), kFront},
        {"Id3v24Utf16DescriptionUnsynchronisedFrame", u"\\a.mp3",
         Id3v2(4).Frame("APIC", Unsynchronise(Apic(3, kFront, 1)), 0x02).Bytes(), kFront},
        {"Id3v23WholeTagUnsynchronised", u"\\a.mp3",
         Id3v2(3).Unsynchronised().Frame("APIC", Apic(3, kFront)).Bytes(), kFront},
        {"AacWithId3", u"\\a.aac", Id3v2(3).Frame("APIC", Apic(3, kFront)).Bytes(), kFront},
        {"Mp3NamedWma", u"\\a.wma", Id3v2(3).Frame("APIC", Apic(3, kFront)).Bytes(), kFront},
        {"WmaExtendedContent", u"\\a.wma",
         asf::Header({asf::Extended({{asf::Wide(u"WM/AlbumTitle"), 0, asf::Wide(u"A")},
                                     WmPictureDescriptor(2, kBack),
                                     WmPictureDescriptor(3, kFront)})}),
         kFront},
        {"WmaMetadataLibrary", u"\\a.wma",
         asf::Header({asf::Content({asf::Wide(u"T")}), MetadataLibrary(WmPicture(3, kFront))}),
         kFront},
        {"FlacPictureBlocks", u"\\a.flac",
         flac::File({flac::StreamInfo(), flac::Block(flac::kPicture, FlacPicture(0, kBack)),
                     flac::Block(flac::kPicture, FlacPicture(3, kFront), true)}),
         kFront},
        {"FlacCommentPicture", u"\\a.flac",
         flac::File({flac::StreamInfo(), flac::Block(flac::kComment, comment, true)}), kFront},
        {"OggVorbisOverSeveralPages", u"\\a.ogg",
         ogg::Stream({ogg::VorbisId(), ogg::VorbisComment(comment), ogg::VorbisSetup()}, 1, 1),
         kFront},
        {"Opus", u"\\a.opus", ogg::Stream({ogg::OpusHead(), ogg::OpusTags(comment)}), kFront},
        {"OggFlacPicturePacket", u"\\a.oga",
         ogg::Stream({ogg::FlacHead(), flac::Block(flac::kComment, vorbis::Comment({"TITLE=T"})),
                      flac::Block(flac::kPicture, FlacPicture(3, kFront), true)}),
         kFront},
        {"Mp4Covr", u"\\a.m4a", Mp4Cover(mp4::Data(kFront, 13)), kFront},
        // Damaged or missing pictures.
        {"NoPicture", u"\\a.mp3", Id3v2(3).Text("TIT2", u"T").Bytes(), ""},
        {"ApicPastTheEnd", u"\\a.mp3", Id3v2(3).RawFrame("APIC", 5000, Apic(3, kFront)).Bytes(),
         ""},
        {"ApicWithoutDescriptionEnd", u"\\a.mp3",
         Id3v2(3).Frame("APIC", std::string("\0image/png\0\x03", 12) + "ddd").Bytes(), ""},
        {"FlacDataLongerThanBlock", u"\\a.flac",
         flac::File({flac::Block(flac::kPicture, FlacPicture(3, kFront, 5000), true)}), ""},
        {"FlacBlockPastTheEnd", u"\\a.flac",
         flac::File({flac::Block(flac::kPicture, FlacPicture(3, kFront), true, 50'000'000)}), ""},
        {"CommentNotBase64", u"\\a.flac",
         flac::File(
             {flac::Block(flac::kComment, vorbis::Comment({"METADATA_BLOCK_PICTURE=!!!!"}), true)}),
         ""},
        {"CommentCountTooLarge", u"\\a.ogg",
         ogg::Stream({ogg::VorbisId(),
                      ogg::VorbisComment(vorbis::Comment({PictureComment(3, kFront)}, 1000))}),
         kFront},
        {"WmPictureDataPastValue", u"\\a.wma",
         asf::Header({asf::Extended(
             {{asf::Wide(u"WM/Picture"), 1,
               std::string("\x03", 1) + Le32(900) + asf::Wide(u"i") + asf::Wide(u"") + kFront}})}),
         ""},
        {"Mp4CovrWithoutData", u"\\a.m4a", Mp4Cover(mp4::Atom("data", Be32(13))), ""},
        {"NotASong", u"\\a.txt", "plain text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        files.AddFile(c.path, c.file);
        EmbeddedPicture picture;
        const bool found = FindEmbeddedPicture(c.path, files, &picture);
        EXPECT_EQ(found, !c.expected.empty());
        if (found) {
            EXPECT_EQ(std::string(picture.bytes.begin(), picture.bytes.end()), c.expected);
        }
    }
}

// A picture larger than the bound is passed over unread, and the next one still counts.
TEST(PictureFinder, PassesOverAPictureLargerThanTheBound) {
    // One byte over the bound is the smallest size to be refused. In a.mp3 the front cover is lost
    // this way and the kind 0 picture behind it is returned; b.mp3 has nothing else, so the call
    // gives false.
    const std::string huge(kMaxPictureBytes + 1, '\x42');
    MemoryFileSource files;
    files.AddFile(u"\\a.mp3",
                  Id3v2(3).Frame("APIC", Apic(3, huge)).Frame("APIC", Apic(0, kBack)).Bytes());
    files.AddFile(u"\\b.mp3", Id3v2(3).Frame("APIC", Apic(3, huge)).Bytes());
    EmbeddedPicture picture;
    ASSERT_TRUE(FindEmbeddedPicture(u"\\a.mp3", files, &picture));
    EXPECT_EQ(std::string(picture.bytes.begin(), picture.bytes.end()), kBack);
    EXPECT_FALSE(FindEmbeddedPicture(u"\\b.mp3", files, &picture));
    EXPECT_FALSE(FindEmbeddedPicture(u"\\missing.mp3", files, &picture));
}

// The folder's image: the names in any case, preferred by name, then by extension.
TEST(PictureFinder, FindsTheFolderImage) {
    // This lookup runs on real files: the temporary directory is the device root, so A/cover.png
    // on disk is \A\cover.png to the finder.
    test::TempDir root;
    DeviceLayoutOptions options;
    options.deviceRoot = root.str();
    options.configFile = root.Write("device.conf", "").string();
    DeviceFileSystem files;
    std::string error;
    ASSERT_TRUE(files.Configure(options, &error)) << error;
    // The result keeps the spelling on disk. Folder.jpeg beats FRONT.PNG by name, Cover.JPG beats
    // cover.png by extension, and covers.jpg is no match because the whole name has to fit.
    const struct {
        std::vector<std::string> names;
        std::u16string expected;
    } cases[] = {
        {{"song.mp3", "FRONT.PNG", "Folder.jpeg", "notes.jpg"}, u"\\A\\Folder.jpeg"},
        {{"song.mp3", "cover.png", "Cover.JPG"}, u"\\A\\Cover.JPG"},
        {{"song.mp3", "AlbumArt.jpg", "cover.gif"}, u"\\A\\AlbumArt.jpg"},
        {{"song.mp3", "Album Art.png"}, u"\\A\\Album Art.png"},
        {{"song.mp3", "covers.jpg", "back.jpg"}, u""},
    };
    for (const auto& c : cases) {
        // Without this, images written for the previous case would still be candidates in the next
        // one.
        std::filesystem::remove_all(root.path() / "A");
        for (const std::string& name : c.names) root.Write("A/" + name, "x");
        // The song is names[0] in each case, so names[1] identifies the case in a message; a new
        // list needs at least two names.
        EXPECT_EQ(FindFolderPicture(files, u"\\A\\song.mp3"), c.expected) << c.names[1];
    }
    std::filesystem::create_directories(root.path() / "B" / "cover.jpg");
    EXPECT_EQ(FindFolderPicture(files, u"\\B\\song.mp3"), u"");  // a folder is no image
}

}  // namespace
}  // namespace melodeck
