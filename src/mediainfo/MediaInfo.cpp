#include "mediainfo/MediaInfo.h"

#include "mediainfo/AsfTagReader.h"
#include "mediainfo/ContentType.h"
#include "mediainfo/FileAccessTable.h"
#include "mediainfo/FlacTagReader.h"
#include "mediainfo/ID3Mng.h"
#include "mediainfo/Mp3TagReader.h"
#include "mediainfo/Mp4TagReader.h"
#include "mediainfo/OggTagReader.h"
#include "mediainfo/TagValue.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceName.h"

namespace melodeck {
namespace {

// "\a\Song.mp3" -> "Song"; empty without a "\" or without a "." after it. The escapes
// of a host name that is not plain text are shown as the user reads that name.
std::u16string TitleFromFileName(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    if (slash == std::u16string_view::npos) return {};
    const std::u16string_view name = path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return {};
    return text::Cut(devicename::Readable(name.substr(0, dot)));
}

int ReadMp3(std::u16string_view path, SongInfo* info, const FileAccessTable& files) {
    const Mp3TagValues values = CMp3TagReader::Read(path, files);
    info->title = text::Cut(text::Trim(values.title));
    info->album = text::Cut(text::Trim(values.album));
    info->artist = text::Cut(text::Trim(values.artist));
    info->genre = text::Cut(text::Trim(values.genre));
    info->composer = text::Cut(text::Trim(values.composer));
    info->albumArtist = text::Cut(text::Trim(values.albumArtist));
    info->track = TagNumber(values.track);
    info->disc = TagNumber(values.disc);
    info->year = TagNumber(values.year);
    return 1;
}

int ReadAac(std::u16string_view path, SongInfo* info, const FileAccessTable& files) {
    CID3Mng manager;
    if (manager.Open(path, &files) != ID3_OK) return 0;
    const struct {
        uint32_t id;
        std::u16string SongInfo::*field;
    } kValues[] = {{TAG_ALBUM, &SongInfo::album},
                   {TAG_ARTIST, &SongInfo::artist},
                   {TAG_COMPOSER, &SongInfo::composer},
                   {TAG_GENRE, &SongInfo::genre},
                   {TAG_TITLE, &SongInfo::title}};
    const struct {
        uint32_t id;
        uint16_t SongInfo::*field;
    } kNumbers[] = {
        {TAG_TRACK, &SongInfo::track}, {TAG_DISC, &SongInfo::disc}, {TAG_YEAR, &SongInfo::year}};
    int result = 0;
    std::u16string value;
    for (const auto& v : kValues) {
        if (manager.GetValue(v.id, &value) != ID3_OK) continue;
        info->*(v.field) = text::Cut(value);
        result = 1;
    }
    // The album fields as ReadMp3 takes them.
    if (manager.GetValue(TAG_ALBUM_ARTIST, &value) == ID3_OK) {
        info->albumArtist = text::Cut(text::Trim(value));
    }
    for (const auto& v : kNumbers) {
        if (manager.GetValue(v.id, &value) == ID3_OK) info->*(v.field) = TagNumber(value);
    }
    return result;
}

// `files` with one file already open: the readers' open of that path takes it (once).
class OpenedFileSource final : public FileSource {
  public:
    // Keeps a reference to the source and a view of the path, so both must outlive this object.
    OpenedFileSource(const FileSource& files, std::u16string_view path,
                     std::unique_ptr<ByteStream> opened)
        : files_(files), path_(path), opened_(std::move(opened)) {}
    bool Exists(std::u16string_view path) const override { return files_.Exists(path); }
    std::unique_ptr<ByteStream> Open(std::u16string_view path) const override {
        if (path != path_ || taken_) return files_.Open(path);
        // A flag of its own, rather than a test of the stream, so that a null stream is also
        // handed out once: the first open then reports the failure instead of trying the file
        // again. It changes inside a const method without a lock, so one object must not serve
        // several threads.
        taken_ = true;
        return std::move(opened_);
    }

  private:
    const FileSource& files_;
    std::u16string_view path_;
    mutable std::unique_ptr<ByteStream> opened_;
    mutable bool taken_ = false;
};

// Values the Vorbis comment and MPEG-4 readers joined are cut to the program's length.
void CutFields(SongInfo* info) {
    for (auto* field : {&info->title, &info->album, &info->artist, &info->genre, &info->composer,
                        &info->albumArtist}) {
        if (field->size() > text::kMaxText) *field = text::Cut(*field);
    }
}

bool IsId3Type(uint32_t type) {
    return type == MEDIA_MP3 || type == MEDIA_AAC;
}

// Reads `path` as a file of `info->type`; the result ReadMediaInfo gives.
int ReadAs(std::u16string_view path, SongInfo* info, const FileAccessTable& table) {
    switch (info->type) {
        case MEDIA_WMA:
            return ReadAsfTags(path, info, table);
        case MEDIA_MP3:
            return ReadMp3(path, info, table);
        case MEDIA_AAC:
            return ReadAac(path, info, table);
        case MEDIA_FLAC: {
            const int result = ReadFlacTags(path, info, table);
            CutFields(info);
            return result;
        }
        case MEDIA_OGG:
        case MEDIA_OPUS: {
            const uint32_t codec = ReadOggTags(path, info, table);
            CutFields(info);
            // An Opus stream in a .ogg file is an Opus song.
            if (codec) info->type = codec;
            return codec ? 1 : 0;
        }
        case MEDIA_MP4: {
            const int result = ReadMp4Tags(path, info, table);
            CutFields(info);
            return result;
        }
        default:
            return 0;
    }
}

}  // namespace

int ReadMediaInfo(std::u16string_view path, SongInfo* info, const FileSource& files) {
    if (!info) return 0;
    std::unique_ptr<ByteStream> opened;
    if (GetMediaType(path) & MEDIA_ANY_SONG) opened = files.Open(path);
    if (!opened && !files.Exists(path)) return 0;
    return ReadMediaInfo(path, info, files, std::move(opened));
}

int ReadMediaInfo(std::u16string_view path, SongInfo* info, const FileSource& files,
                  std::unique_ptr<ByteStream> opened) {
    if (!info) return 0;
    info->Clear();
    info->type = GetMediaType(path);
    // A file that exists but cannot be opened is read as one without tags.
    const bool canOpen = opened != nullptr;
    const OpenedFileSource source(files, path, std::move(opened));
    const FileAccessTable table = MakeFileAccessTable(source);
    int result = ReadAs(path, info, table);
    // Where the extension's reader found nothing, the first bytes may show another
    // kind of file (an M4A named .mp3): it is read as what it holds when that reader
    // knows it. MP3 and AAC files are both read through their ID3 tags, so the one is
    // never read as the other.
    if (canOpen && (info->type & MEDIA_ANY_SONG) && !info->HasTags()) {
        const uint32_t content = SniffMediaType(path, table);
        if (content && content != info->type && !(IsId3Type(content) && IsId3Type(info->type))) {
            SongInfo read;
            read.type = content;
            if (const int found = ReadAs(path, &read, table)) {
                *info = std::move(read);
                result = found;
            }
        }
    }
    if (info->title.empty()) info->title = TitleFromFileName(path);
    return result;
}

}  // namespace melodeck
