#include "mediainfo/MediaInfo.h"

#include "mediainfo/AsfTagReader.h"
#include "mediainfo/FileAccessTable.h"
#include "mediainfo/ID3Mng.h"
#include "mediainfo/Mp3TagReader.h"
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
    int result = 0;
    std::u16string value;
    for (const auto& v : kValues) {
        if (manager.GetValue(v.id, &value) != ID3_OK) continue;
        info->*(v.field) = text::Cut(value);
        result = 1;
    }
    return result;
}

// `files` with one file already open: the readers' open of that path takes it (once).
class OpenedFileSource final : public FileSource {
  public:
    OpenedFileSource(const FileSource& files, std::u16string_view path,
                     std::unique_ptr<ByteStream> opened)
        : files_(files), path_(path), opened_(std::move(opened)) {}
    bool Exists(std::u16string_view path) const override { return files_.Exists(path); }
    std::unique_ptr<ByteStream> Open(std::u16string_view path) const override {
        if (path != path_ || taken_) return files_.Open(path);
        taken_ = true;
        return std::move(opened_);
    }

  private:
    const FileSource& files_;
    std::u16string_view path_;
    mutable std::unique_ptr<ByteStream> opened_;
    mutable bool taken_ = false;
};

bool IsReadType(uint32_t type) {
    return type == MEDIA_WMA || type == MEDIA_MP3 || type == MEDIA_AAC;
}

}  // namespace

int ReadMediaInfo(std::u16string_view path, SongInfo* info, const FileSource& files) {
    if (!info) return 0;
    std::unique_ptr<ByteStream> opened;
    if (IsReadType(GetMediaType(path))) opened = files.Open(path);
    if (!opened && !files.Exists(path)) return 0;
    return ReadMediaInfo(path, info, files, std::move(opened));
}

int ReadMediaInfo(std::u16string_view path, SongInfo* info, const FileSource& files,
                  std::unique_ptr<ByteStream> opened) {
    if (!info) return 0;
    info->Clear();
    info->type = GetMediaType(path);
    // A file that exists but cannot be opened is read as one without tags.
    const OpenedFileSource source(files, path, std::move(opened));
    const FileAccessTable table = MakeFileAccessTable(source);
    int result = 0;
    if (info->type == MEDIA_WMA) {
        result = ReadAsfTags(path, info, table);
    } else if (info->type == MEDIA_MP3) {
        result = ReadMp3(path, info, table);
    } else if (info->type == MEDIA_AAC) {
        result = ReadAac(path, info, table);
    }
    if (info->title.empty()) info->title = TitleFromFileName(path);
    return result;
}

}  // namespace melodeck
