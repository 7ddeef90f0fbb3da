// Writes the seed corpora of the media-information fuzz targets from the test fixture
// builders: mediainfo-seeds OUTPUT_DIR (the committed seeds are in corpus/).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FormatFixtures.h"

using namespace melodeck::fixtures;

namespace {

// Turns small hand-built media files into starting inputs for the fuzz targets. One function per
// container format returns a list of complete files as byte strings, and main writes each list
// into the folder of the target that reads that format. The same lists are then written again for
// the ReadMediaInfo target, with one byte in front that selects the extension. The first write
// into that target's folder creates it, so it has to come before the loops that open files there
// directly.
std::vector<std::string> Id3Seeds() {
    const std::string audio = Audio(32);
    // The seeds vary tag version, text encoding, extended header and the presence of a trailing v1
    // tag. The fifth states a tag size of 12, too little for a frame with a 10-byte header and a
    // seven-letter title. In the last, the 199-letter title takes more than 127 bytes, the point
    // from which plain and sync-safe sizes differ, and the artist claims UTF-16 with a mark but
    // has none.
    return {
        Id3v2(3).Text("TIT2", u"Title")
                .Text("TPE1", u"Artist", 1)
                .Text("TALB", u"Album")
                .Text("TCON", u"(17)Rock")
                .Text("TCOM", u"Composer")
                .Padding(16)
                .Bytes() +
            audio + Id3v1("v1 title", "v1 artist", "v1 album", 7),
        Id3v2(4)
            .ExtendedHeader(SyncSafe(6) + std::string("\x01\x00", 2))
            .Text("TIT2", u"\u00C5sa", 3)
            .Text("TPE1", u"BE", 2)
            .Text("TCON", u"(RX)")
            .Bytes(),
        Id3v2(2).Text("TT2", u"Two").Text("TP1", u"A", 1).Text("TCO", u"(200)").Bytes(),
        Id3v2(3).ExtendedHeader(Be32(6) + std::string(6, '\0')).Text("TIT2", u"x", 4).Bytes(),
        Id3v2(3).Text("TIT2", u"Dropped").TagSize(12).Bytes() + Id3v1("T", "", "", 255),
        audio + Id3v1("Only v1", "", "", 71),
        Id3v2(4).PlainFrameSizes()
                .Text("TIT2", std::u16string(199, u'x'))
                .Frame("TPE1", "\x01" + Utf16Be(u"No mark"))
                .Text("TCON", u"Pop (80s)")
                .Padding(8)
                .Bytes() +
            audio + Id3v1("v1 padded with blanks        "),
    };
}

std::vector<std::string> AsfSeeds() {
    using namespace asf;
    // The first header mixes text attributes with a four-byte number (type 3) and an eight-byte
    // one (type 4). The second gives a title of 300 raw bytes instead of wide text.
    return {
        Header({Object(kFilePropertiesGuid, std::string(40, '\1')),
                Content({Wide(u"Title"), Wide(u"Author"), Wide(u"(c)"), "", ""}),
                Extended({{Wide(u"WM/AlbumTitle"), 0, Wide(u"Album")},
                          {Wide(u"WM/Genre"), 0, Wide(u"Jazz")},
                          {Wide(u"WM/Composer"), 0, Wide(u"C")},
                          {Wide(u"WM/TrackNumber"), 3, Le32(3)},
                          {Wide(u"WM/Duration"), 4, Le64(9)}})}),
        Header({Content({std::string(300, 't'), Wide(u"Author")})}),
    };
}

std::vector<std::string> FlacSeeds() {
    // ARTIST appears twice so that the reader has values to join.
    const std::string tags =
        vorbis::Comment({"TITLE=T", "ARTIST=A", "ARTIST=B", "ALBUM=Alb", "GENRE=G", "COMPOSER=C"});
    // The second seed puts an ID3v2 tag before the FLAC marker, which the reader meets first.
    return {
        flac::File({flac::StreamInfo(), flac::Block(flac::kPicture, std::string(200, 'p')),
                    flac::Block(flac::kComment, tags, true)}),
        Id3v2(3).Text("TIT2", u"x").Bytes() + flac::File({flac::Block(flac::kComment, tags, true)}),
        "fLaC" + flac::Block(flac::kComment, vorbis::Comment({"TITLE=T"}, 0xFFFFFFFF)),
    };
}

std::vector<std::string> OggSeeds() {
    const std::string tags = vorbis::Comment({"TITLE=T", "ARTIST=A", "ARTIST=B", "ALBUM=Alb"});
    // Vorbis, Opus and FLAC inside Ogg. The Opus comment starts with 600 bytes that hold no "=",
    // so the title comes only after a long entry that is not a field.
    return {
        ogg::Stream({ogg::VorbisId(), ogg::VorbisComment(tags), ogg::VorbisSetup()}),
        ogg::Stream(
            {ogg::OpusHead(), ogg::OpusTags(vorbis::Comment({std::string(600, 'p'), "TITLE=T"}))},
            7, 1),
        ogg::Stream({ogg::FlacHead(), flac::Block(flac::kComment, tags, true)}),
    };
}

std::vector<std::string> Mp4Seeds() {
    // The literal is split after \xA9 where the next letter is a hex digit: in "\xA9alb" the
    // escape would swallow the "a". "nam" and "wrt" need no split.
    const std::string items = mp4::Item("\xA9nam", {"T"}) +
                              mp4::Item(
                                  "\xA9"
                                  "ART",
                                  {"A", "B"}) +
                              mp4::Item(
                                  "\xA9"
                                  "alb",
                                  {"Alb"}) +
                              mp4::Item("gnre", {"\0\x12"}) + mp4::Item("\xA9wrt", {"C"});
    // In the second file the media data comes before moov, so a reader must step over it to reach
    // the tags.
    return {
        mp4::File(items),
        mp4::Ftyp() + mp4::LargeAtom("mdat", "audio") + mp4::Atom("moov", mp4::Meta(items)),
    };
}

// Names files by position, so a second run overwrites the same names. The default empty prefix
// leaves the seeds as built.
void Write(const std::filesystem::path& dir, const std::vector<std::string>& seeds,
           const std::string& prefix = {}) {
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // Binary mode keeps line-feed bytes as they are, and the temporary stream closes at the
        // end of the statement.
        std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << prefix << seeds[i];
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mediainfo-seeds OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    Write(out / "mediainfo_mp3_fuzzer", Id3Seeds());
    Write(out / "mediainfo_id3mng_fuzzer", Id3Seeds());
    Write(out / "mediainfo_asf_fuzzer", AsfSeeds());
    Write(out / "mediainfo_flac_fuzzer", FlacSeeds());
    Write(out / "mediainfo_ogg_fuzzer", OggSeeds());
    Write(out / "mediainfo_mp4_fuzzer", Mp4Seeds());
    // ReadMediaInfo: the first byte picks .mp3 (0), .wma (1), .aac (2), .asx (3), .ogg (4),
    // .flac (5), .opus (6), .m4a (7) or .txt (8).
    Write(out / "mediainfo_readmediainfo_fuzzer", Id3Seeds(), std::string(1, '\0'));
    // The names start with "aac" because seed0 and up are already taken in this folder by the .mp3
    // set.
    std::vector<std::string> aac = Id3Seeds();
    for (std::size_t i = 0; i < aac.size(); ++i) {
        std::ofstream(out / "mediainfo_readmediainfo_fuzzer" / ("aac" + std::to_string(i)),
                      std::ios::binary)
            << '\2' << aac[i];
    }
    const std::vector<std::string> asf = AsfSeeds();
    for (std::size_t i = 0; i < asf.size(); ++i) {
        std::ofstream(out / "mediainfo_readmediainfo_fuzzer" / ("wma" + std::to_string(i)),
                      std::ios::binary)
            << '\1' << asf[i];
    }
    // Each format under its own extension, and under the first one that is not its own.
    const struct {
        const char* name;
        std::vector<std::string> seeds;
        // The selector byte of the format's own extension. It must not be 0, or both files of a
        // seed would get the same name.
        char own;
    } formats[] = {{"flac", FlacSeeds(), 5}, {"ogg", OggSeeds(), 4}, {"mp4", Mp4Seeds(), 7}};
    for (const auto& f : formats) {
        for (std::size_t i = 0; i < f.seeds.size(); ++i) {
            // Seed 0 of "flac" becomes flac0_5, read as .flac, and flac0_0, the same bytes read as
            // .mp3.
            for (const char extension : {f.own, '\0'}) {
                // In the name, to_string turns the selector into digits; in the contents it goes
                // out as one raw byte.
                std::ofstream(out / "mediainfo_readmediainfo_fuzzer" /
                                  (f.name + std::to_string(i) + "_" + std::to_string(extension)),
                              std::ios::binary)
                    << extension << f.seeds[i];
            }
        }
    }
    return 0;
}
