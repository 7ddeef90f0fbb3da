// Writes the seed corpora of the media-information fuzz targets from the test fixture
// builders: mediainfo-seeds OUTPUT_DIR (the committed seeds are in corpus/).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "TagFixtures.h"

using namespace melodeck::fixtures;

namespace {

std::vector<std::string> Id3Seeds() {
    const std::string audio = Audio(32);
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

void Write(const std::filesystem::path& dir, const std::vector<std::string>& seeds,
           const std::string& prefix = {}) {
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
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
    // ReadMediaInfo: the first byte picks .mp3 (0), .wma (1) or .aac (2).
    Write(out / "mediainfo_readmediainfo_fuzzer", Id3Seeds(), std::string(1, '\0'));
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
    return 0;
}
