#include "mediainfo/Mp4TagReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/GenreList.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/Mp4Atoms.h"
#include "mediainfo/TagFileReader.h"
#include "mediainfo/TagValue.h"

namespace melodeck {
namespace {

using mp4::Atom;
using mp4::AtomAt;
using mp4::Find;
using mp4::MetaChildren;

// Enough for a text the program keeps whole: 259 units take at most 777 bytes of UTF-8,
// so a sequence the limit cuts lies past what the field keeps.
constexpr std::size_t kMaxData = 1024;
constexpr std::size_t kDataHeader = 8;  // type indicator, locale
constexpr uint32_t kUtf8 = 1;
constexpr uint32_t kUtf16 = 2;
// The items of ilst are read in pieces of this size: the texts of a song lie within a
// piece or two, and a cover of a few MB among them (usually last) is passed over by its
// header, not read into the window.
constexpr std::size_t kItemsPiece = 16 * 1024;

// "trkn" and "disk" hold a track or disc number, "\xA9" "day" a date whose year counts.
uint16_t* NumberFor(const char* type, SongInfo* info) {
    if (std::memcmp(type, "trkn", 4) == 0) return &info->track;
    if (std::memcmp(type, "disk", 4) == 0) return &info->disc;
    if (std::memcmp(type,
                    "\xA9"
                    "day",
                    4) == 0)
        return &info->year;
    return nullptr;
}

// The first value of a number item counts: trkn and disk as binary data (two reserved
// bytes, the number, the count), a date as text.
void ReadNumber(const char* type, uint32_t kind, id3::Bytes data, uint16_t* number) {
    if (*number) return;
    if (std::memcmp(type,
                    "\xA9"
                    "day",
                    4) == 0) {
        if (kind == kUtf8) *number = TagNumber(id3::Utf8Text(data));
    } else if (data.size() >= 4) {
        *number = static_cast<uint16_t>((data[2] << 8) | data[3]);
    }
}

// The items of ilst: each data atom of an item of ours adds its value.
void ReadItems(TagFileReader& file, const Atom& ilst, SongInfo* info) {
    std::u16string genreNumber;
    std::u16string numberText;  // the field of number items, never kept
    for (uint64_t at = ilst.body;;) {
        const std::optional<Atom> item = AtomAt(file, at, ilst.end);
        if (!item) break;
        at = item->end;
        std::u16string* field = nullptr;
        const bool numberedGenre = std::memcmp(item->type, "gnre", 4) == 0;
        if (std::memcmp(item->type, "\xA9nam", 4) == 0) field = &info->title;
        if (std::memcmp(item->type,
                        "\xA9"
                        "ART",
                        4) == 0)
            field = &info->artist;
        if (std::memcmp(item->type,
                        "\xA9"
                        "alb",
                        4) == 0)
            field = &info->album;
        if (std::memcmp(item->type, "\xA9gen", 4) == 0) field = &info->genre;
        if (std::memcmp(item->type, "\xA9wrt", 4) == 0) field = &info->composer;
        if (std::memcmp(item->type, "aART", 4) == 0) field = &info->albumArtist;
        if (numberedGenre) field = &genreNumber;
        uint16_t* numberField = NumberFor(item->type, info);
        if (numberField) field = &numberText;
        if (!field) continue;
        for (uint64_t d = item->body;;) {
            const std::optional<Atom> data = AtomAt(file, d, item->end);
            if (!data) break;
            d = data->end;
            if (std::memcmp(data->type, "data", 4) != 0 || data->end - data->body < kDataHeader) {
                continue;
            }
            uint8_t value[kDataHeader + kMaxData];
            const auto want =
                static_cast<std::size_t>(std::min<uint64_t>(data->end - data->body, sizeof value));
            const std::size_t got = file.ReadAt(data->body, value, want);
            if (got < kDataHeader) break;
            const id3::Bytes text(value + kDataHeader, got - kDataHeader);
            const uint32_t kind = bytes::Be32(value) & 0xFFFFFF;
            if (numberField) {
                ReadNumber(item->type, kind, text, numberField);
            } else if (numberedGenre) {
                // ID3 genre numbers counted from 1.
                if (text.size() >= 2) {
                    const int number = (text[0] << 8) | text[1];
                    AddTagValue(field, Mp3GenreName(number - 1));
                }
            } else if (kind == kUtf8) {
                AddTagValue(field, id3::Utf8Text(text));
            } else if (kind == kUtf16) {
                AddTagValue(field, id3::Utf16Text(text, true));
            }
        }
    }
    if (info->genre.empty()) info->genre = std::move(genreNumber);
}

// Reads the ilst of the meta atom in [from, to); false when it gives no value.
bool ReadMetaIn(TagFileReader& file, uint64_t from, uint64_t to, SongInfo* info) {
    const std::optional<Atom> meta = Find(file, from, to, "meta");
    if (!meta) return false;
    file.Expect(meta->body, meta->end - meta->body, kItemsPiece);
    const std::optional<Atom> ilst = Find(file, MetaChildren(file, *meta), meta->end, "ilst");
    if (!ilst) return false;
    ReadItems(file, *ilst, info);
    return info->HasTags();
}

// The tags of the file (moov > udta > meta, or moov > meta), else (an empty or no ilst)
// those of the first track (moov > trak > udta > meta, where GStreamer's muxer writes them).
void ReadMoov(TagFileReader& file, const Atom& moov, SongInfo* info) {
    const std::optional<Atom> udta = Find(file, moov.body, moov.end, "udta");
    if (udta && ReadMetaIn(file, udta->body, udta->end, info)) return;
    if (ReadMetaIn(file, moov.body, moov.end, info)) return;
    const std::optional<Atom> trak = Find(file, moov.body, moov.end, "trak");
    if (!trak) return;
    if (const std::optional<Atom> trackUdta = Find(file, trak->body, trak->end, "udta")) {
        ReadMetaIn(file, trackUdta->body, trackUdta->end, info);
    }
}

// The handler type of each track (moov > trak > mdia > hdlr, after the full atom's
// version and flags and a reserved word): a file with a video track and no sound track
// is a film, not a song.
bool IsVideoOnly(TagFileReader& file, const Atom& moov) {
    bool video = false;
    for (uint64_t at = moov.body;;) {
        const std::optional<Atom> trak = AtomAt(file, at, moov.end);
        if (!trak) break;
        at = trak->end;
        if (std::memcmp(trak->type, "trak", 4) != 0) continue;
        const std::optional<Atom> mdia = Find(file, trak->body, trak->end, "mdia");
        const std::optional<Atom> hdlr =
            mdia ? Find(file, mdia->body, mdia->end, "hdlr") : std::nullopt;
        uint8_t handler[4];
        if (!hdlr || hdlr->end - hdlr->body < 12 ||
            file.ReadAt(hdlr->body + 8, handler, sizeof handler) != sizeof handler) {
            continue;
        }
        if (std::memcmp(handler, "soun", 4) == 0) return false;
        if (std::memcmp(handler, "vide", 4) == 0) video = true;
    }
    return video;
}

}  // namespace

int ReadMp4Tags(std::u16string_view path, SongInfo* info, const FileAccessTable& files) {
    TagFileReader file(files, path);
    if (!file.IsOpen() || !info) return 0;
    const uint64_t size = file.Size() < 0 ? UINT64_MAX : static_cast<uint64_t>(file.Size());
    // The atoms ahead of moov (ftyp, free, the header of mdat) and, where it comes first,
    // the start of moov lie in the first page; the first page of moov holds mvhd and the
    // start of the first track (its handler), so each is one read, not one per atom; an
    // atom after a large one (moov after mdat, udta after a track) is read with the page
    // it starts.
    file.Expect(0, size, TagFileReader::kFirstPage);
    const std::optional<Atom> moov = Find(file, 0, size, "moov");
    if (!moov) return 0;
    file.Expect(moov->body, moov->end - moov->body, TagFileReader::kFirstPage);
    if (IsVideoOnly(file, *moov)) {
        info->type = 0;
        return 0;
    }
    ReadMoov(file, *moov, info);
    return 1;
}

}  // namespace melodeck
