/*
 * Reads both ID3 tags of a file and merges them into one ID3Values. Each tag object is kept only
 * when its Read succeeds, so a null pointer afterwards means that the tag is absent, and the merge
 * branches on that. `*values` is written only once a tag has been found; on failure it keeps its
 * old content.
 */
#include "mediainfo/ID3FileInfo.h"

#include "mediainfo/TagFileReader.h"

namespace melodeck {
namespace {

std::u16string Longer(std::optional<std::u16string> v2, const CID3V1* v1,
                      const std::u16string& v1Value) {
    if (!v2) return v1 ? v1Value : std::u16string();
    // Equal lengths keep the ID3v2 value. A 30-character ID3v1 title replaces a 12-character ID3v2
    // one, whatever the two say.
    if (v1 && v1Value.size() > v2->size()) return v1Value;
    return std::move(*v2);
}

// The first value that is there and not empty, as the MP3 reader takes the album
// artist, track, disc and year: ID3v2 before ID3v1, TYER before TDRC.
std::optional<std::u16string> FirstGiven(
    std::initializer_list<std::optional<std::u16string>> values) {
    for (const auto& value : values) {
        if (value && !value->empty()) return value;
    }
    return std::nullopt;
}

}  // namespace

uint32_t CID3FileInfo::Read(std::u16string_view path, ID3Values* values,
                            const FileAccessTable& files) {
    // Drops the tags of an earlier call, which would otherwise be merged into this file's values.
    v1_.reset();
    v2_.reset();
    TagFileReader file(files, path);
    if (!file.IsOpen()) return ID3_E_OPEN_FAILED;

    auto v1 = std::make_unique<CID3V1>();
    if (v1->Read(file)) v1_ = std::move(v1);
    auto v2 = std::make_unique<CID3V2>();
    if (v2->Read(file)) v2_ = std::move(v2);
    if (!v1_ && !v2_) return ID3_E_NO_TAG;

    *values = ID3Values{};
    const CID3V1* tag1 = v1_.get();
    const std::optional<std::u16string> none;
    values->albumArtist = v2_ ? v2_->Values("TPE2") : none;
    values->track =
        FirstGiven({v2_ ? v2_->Values("TRCK") : none, tag1 ? std::optional(tag1->Track()) : none});
    // The disc comes straight from ID3v2, so an empty TPOS stays present but empty, whereas
    // FirstGiven turns an empty track or year into an absent one.
    values->disc = v2_ ? v2_->Values("TPOS") : none;
    values->year = FirstGiven({v2_ ? v2_->Values("TYER") : none, v2_ ? v2_->Values("TDRC") : none,
                               tag1 ? std::optional(tag1->Year()) : none});
    if (v2_) {
        static const std::u16string kNone;
        values->title = Longer(v2_->Text("TIT2"), tag1, tag1 ? tag1->Title() : kNone);
        values->artist = Longer(v2_->Text("TPE1"), tag1, tag1 ? tag1->Artist() : kNone);
        values->album = Longer(v2_->Text("TALB"), tag1, tag1 ? tag1->Album() : kNone);
        values->genre = Longer(v2_->Genre(), tag1, tag1 ? tag1->Genre() : kNone);
        values->composer = v2_->Text("TCOM");
    } else {
        // `tag1` cannot be null here: the ID3_E_NO_TAG return above leaves at least one tag.
        values->title = tag1->Title();
        values->artist = tag1->Artist();
        values->album = tag1->Album();
        values->genre = tag1->Genre();
    }
    return ID3_OK;
}

}  // namespace melodeck
