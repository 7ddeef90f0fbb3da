// The media-information benchmark, TagLib side: reads the same corpus with TagLib
// (audio properties off) and prints files per second and bytes read per file in the
// same form; or, as the end-to-end peer of melodeck-tags, prints the tags of each FILE.
//   mediainfo_taglib_peer DIR ROUNDS [KIND...]
//                                           the kinds' folders of DIR (default mp3 wma
//                                           aac); FLAC, Ogg Vorbis, Opus and M4A songs
//                                           give all five fields with every value
//   mediainfo_taglib_peer --print FILE...   "FILE\n  title: ...\n  album: ...\n
//                                           artist: ...\n  genre: ...\n" per file, and
//                                           "  composer: ...\n" for those four kinds
//   mediainfo_taglib_peer --fields FILE...  one JSON object per line and file: the four
//                                           texts of the tag interface ("tag") and every
//                                           value of the property map's TITLE, ALBUM,
//                                           ARTIST, GENRE and COMPOSER ("values")
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1genres.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ReadCounter.h"

namespace fs = std::filesystem;

namespace {

// The same texts as the library stores: four from the tag interface, no composer
// (TagLib keeps it only in its property map, which would cost it more).
std::size_t Texts(const TagLib::Tag* tag, bool* titleAndArtist) {
    *titleAndArtist = false;
    if (!tag) return 0;
    const std::wstring title = tag->title().toWString();
    const std::wstring artist = tag->artist().toWString();
    *titleAndArtist = !title.empty() && !artist.empty();
    return title.size() + artist.size() + tag->album().toWString().size() +
           tag->genre().toWString().size();
}

// Calls `use` with the tag of the file (null when it has none).
template <typename Use>
auto WithTag(const std::string& path, const Use& use) {
    // FileRef does not know ".aac": those are opened as the MPEG streams with ID3 tags
    // that they are, so that both sides read every file.
    if (path.ends_with(".aac")) {
        TagLib::MPEG::File file(path.c_str(), false);
        return use(file.tag());
    }
    TagLib::FileRef file(path.c_str(), false);
    return use(file.isNull() ? nullptr : file.tag());
}

// The five fields the library keeps from a FLAC, Ogg Vorbis, Opus or MPEG-4 song, each
// with all its values joined as the library joins them.
struct Fields {
    TagLib::String title, album, artist, genre, composer;
};

TagLib::String Joined(const TagLib::StringList& values) {
    TagLib::StringList kept;
    for (const auto& value : values) {
        if (!value.isEmpty()) kept.append(value);
    }
    return kept.toString(" / ");
}

Fields XiphFields(TagLib::Ogg::XiphComment* comment) {
    if (!comment) return {};
    const TagLib::Ogg::FieldListMap& map = comment->fieldListMap();
    const auto field = [&](const char* name) {
        const auto found = map.find(name);
        return found == map.end() ? TagLib::String() : Joined(found->second);
    };
    return {field("TITLE"), field("ALBUM"), field("ARTIST"), field("GENRE"), field("COMPOSER")};
}

Fields Mp4Fields(TagLib::MP4::Tag* tag) {
    if (!tag) return {};
    const auto field = [&](const char* name) {
        return tag->contains(name) ? Joined(tag->item(name).toStringList()) : TagLib::String();
    };
    Fields fields{field("\251nam"), field("\251alb"), field("\251ART"), field("\251gen"),
                  field("\251wrt")};
    // A numbered genre (ID3's numbers counted from 1) where there is no text.
    if (fields.genre.isEmpty() && tag->contains("gnre")) {
        fields.genre = TagLib::ID3v1::genre(tag->item("gnre").toInt() - 1);
    }
    return fields;
}

// The fields of a FLAC, Ogg Vorbis, Opus or MPEG-4 song by its extension; false for
// other files.
bool DesktopFields(const std::string& path, Fields* fields) {
    if (path.ends_with(".flac")) {
        TagLib::FLAC::File file(path.c_str(), false);
        *fields = XiphFields(file.xiphComment(false));
    } else if (path.ends_with(".ogg")) {
        TagLib::Ogg::Vorbis::File file(path.c_str(), false);
        *fields = XiphFields(file.tag());
    } else if (path.ends_with(".opus")) {
        TagLib::Ogg::Opus::File file(path.c_str(), false);
        *fields = XiphFields(file.tag());
    } else if (path.ends_with(".m4a")) {
        TagLib::MP4::File file(path.c_str(), false);
        *fields = Mp4Fields(file.tag());
    } else {
        return false;
    }
    return true;
}

std::size_t ReadOne(const std::string& path, bool* titleAndArtist) {
    Fields fields;
    if (DesktopFields(path, &fields)) {
        *titleAndArtist = !fields.title.isEmpty() && !fields.artist.isEmpty();
        return fields.title.size() + fields.artist.size() + fields.album.size() +
               fields.genre.size() + fields.composer.size();
    }
    return WithTag(path, [&](const TagLib::Tag* tag) { return Texts(tag, titleAndArtist); });
}

// The four texts of the tag interface (TagLib keeps the composer only in its property
// map, which would cost it more), as UTF-8.
int Print(int count, char** files) {
    for (int i = 0; i < count; ++i) {
        std::printf("%s\n", files[i]);
        Fields fields;
        if (DesktopFields(files[i], &fields)) {
            std::printf("  title: %s\n  album: %s\n  artist: %s\n  genre: %s\n  composer: %s\n",
                        fields.title.toCString(true), fields.album.toCString(true),
                        fields.artist.toCString(true), fields.genre.toCString(true),
                        fields.composer.toCString(true));
            continue;
        }
        WithTag(files[i], [](const TagLib::Tag* tag) {
            if (!tag) return;
            std::printf("  title: %s\n  album: %s\n  artist: %s\n  genre: %s\n",
                        tag->title().toCString(true), tag->album().toCString(true),
                        tag->artist().toCString(true), tag->genre().toCString(true));
        });
    }
    return 0;
}

std::string Json(const TagLib::String& value) {
    std::string out = "\"";
    for (const char c : value.to8Bit(true)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The tag interface beside the property map, so that a comparison sees how TagLib joins
// several values of one field as well as the values themselves. These formats are all
// known to FileRef.
int PrintFields(int count, char** files) {
    for (int i = 0; i < count; ++i) {
        std::string line = "{\"file\": " + Json(files[i]);
        // The file's own property map: that of its tag interface joins several values.
        const TagLib::FileRef file(files[i], false);
        if (const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag()) {
            line += ", \"tag\": {\"title\": " + Json(tag->title()) +
                    ", \"album\": " + Json(tag->album()) + ", \"artist\": " + Json(tag->artist()) +
                    ", \"genre\": " + Json(tag->genre()) + "}";
            const TagLib::PropertyMap properties = file.file()->properties();
            line += ", \"values\": {";
            const char* separator = "";
            for (const char* key : {"TITLE", "ALBUM", "ARTIST", "GENRE", "COMPOSER", "ALBUMARTIST",
                                    "TRACKNUMBER", "DISCNUMBER", "DATE"}) {
                line += separator + Json(key) + ": [";
                separator = ", ";
                const char* between = "";
                for (const TagLib::String& value : properties[key]) {
                    line += between + Json(value);
                    between = ", ";
                }
                line += "]";
            }
            line += "}";
        }
        std::printf("%s}\n", line.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--print") return Print(argc - 2, argv + 2);
    if (argc >= 2 && std::string(argv[1]) == "--fields") return PrintFields(argc - 2, argv + 2);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mediainfo_taglib_peer DIR ROUNDS [KIND...]\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const int rounds = std::max(1, std::atoi(argv[2]));
    std::vector<std::string> kinds(argv + 3, argv + argc);
    if (kinds.empty()) kinds = {"mp3", "wma", "aac"};
    std::vector<std::string> paths;
    for (const std::string& kind : kinds) {
        for (const auto& entry : fs::recursive_directory_iterator(dir / kind)) {
            if (entry.is_regular_file()) paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::vector<double> rates;
    std::size_t withTitle = 0;
    std::size_t checksum = 0;
    int64_t bytesRead = 0;
    for (int round = 0; round <= rounds; ++round) {
        withTitle = 0;
        const int64_t readBefore = bench::BytesRead();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& path : paths) {
            bool titleAndArtist = false;
            checksum += ReadOne(path, &titleAndArtist);
            withTitle += titleAndArtist;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (round > 0) rates.push_back(static_cast<double>(paths.size()) / took.count());
        bytesRead = bench::BytesRead() - readBefore;
    }
    std::sort(rates.begin(), rates.end());
    std::printf(
        "taglib files=%zu with_title_and_artist=%zu checksum=%zu files_per_second=%.0f "
        "bytes_per_file=%.0f\n",
        paths.size(), withTitle, checksum, rates[rates.size() / 2],
        static_cast<double>(bytesRead) / static_cast<double>(paths.size()));
    return 0;
}
