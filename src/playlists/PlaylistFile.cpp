#include "playlists/PlaylistFile.h"

#include <cstdio>

#include "mediainfo/MediaType.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playlists/AsxReader.h"
#include "playlists/OwnPlaylistFormat.h"

namespace melodeck {
namespace {

constexpr std::u16string_view kSavingSuffix = u".saving";

std::string ReadAll(DeviceFile& file) {
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const int64_t n = file.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

PlaylistFile::PlaylistFile(const DeviceFileSystem& files, std::u16string_view path, int kind)
    : files_(files), kind_(kind), path_(text::Cut(path)) {
    const auto slash = path_.rfind(u'\\');
    name_ = slash == std::u16string::npos ? path_ : path_.substr(slash + 1);
    const auto dot = path_.rfind(u'.');
    const std::u16string ext =
        dot == std::u16string::npos ? std::u16string() : path_.substr(dot + 1);
    if (text::EqualsNoCase(ext, u"asx")) {
        EnsureLoaded();
        valid_ = entries_ && entries_->Count() > 0;
    } else {
        valid_ = files_.FileSize(path_) > 2;
    }
}

PlaylistFile::~PlaylistFile() = default;

bool PlaylistFile::EnsureLoaded() {
    if (entries_) return true;
    entries_ = std::make_unique<KeyedList>(TextStorage::Plain, kInitialEntries);
    Load();
    return true;
}

bool PlaylistFile::Reload() {
    if (!entries_) return EnsureLoaded();
    entries_->Clear();
    return Load();
}

bool PlaylistFile::Load() {
    const DeviceFileSystem& fs = files_;
    if (kind_ == PLAYLIST_OWN) {
        DeviceFile file = fs.Open(path_, OpenMode::OpenAlways);
        if (!file) return false;
        for (const auto& entry : ParseOwnPlaylist(ReadAll(file))) entries_->Add(u"", entry, 0);
        return true;
    }
    std::vector<std::u16string> refs;
    if (!ReadAsxFile(files_, path_, &refs)) return false;
    for (const auto& ref : refs) {
        if ((GetMediaType(ref) & MEDIA_SONG_MASK) && fs.Exists(ref) && !fs.IsFolder(ref)) {
            entries_->Add(u"", ref, 0);
        }
    }
    return true;
}

bool PlaylistFile::GetEntries(KeyedList* out) {
    if (!out || !EnsureLoaded()) return false;
    out->Assign(*entries_);
    return true;
}

bool PlaylistFile::SetEntries(const KeyedList& in) {
    if (!EnsureLoaded()) return false;
    entries_->Assign(in);
    return true;
}

bool PlaylistFile::AppendPlaylist(PlaylistFile& other) {
    if (&other == this || !EnsureLoaded() || !other.EnsureLoaded()) return false;
    entries_->CopyAllFrom(*other.entries_);
    return true;
}

bool PlaylistFile::AddEntry(std::u16string_view path) {
    if (!EnsureLoaded()) return false;
    return entries_->Add(u"", path, 0) > 0;
}

std::u16string PlaylistFile::SavingPath(std::u16string_view path) {
    const auto slash = path.rfind(u'\\');
    const std::size_t cut = slash == std::u16string_view::npos ? 0 : slash + 1;
    std::u16string out(path.substr(0, cut));
    out += u'.';
    out += path.substr(cut);
    out += kSavingSuffix;
    return out;
}

bool PlaylistFile::IsSavingName(std::u16string_view name) {
    return name.size() > kSavingSuffix.size() + 1 && name[0] == u'.' &&
           name.substr(name.size() - kSavingSuffix.size()) == kSavingSuffix;
}

bool PlaylistFile::Save() {
    if (kind_ != PLAYLIST_OWN) return false;
    const DeviceFileSystem& fs = files_;
    if (!entries_ && fs.Exists(path_)) return true;  // never loaded: the file stays as it is
    const std::string bytes = SerializeOwnPlaylist(Paths());
    const std::u16string temp = SavingPath(path_);
    bool ok = false;
    {
        DeviceFile file = fs.Open(temp, OpenMode::CreateAlways);
        ok = file && file.Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) &&
             file.Flush();
    }
    if (ok) ok = fs.Replace(temp, path_);
    if (!ok) {
        std::fprintf(stderr, "PlaylistFile::Save: %s not written\n", text::ToUtf8(path_).c_str());
        fs.DeleteFile(temp);
    }
    return ok;
}

int PlaylistFile::IsValid() const {
    return entries_ ? static_cast<int>(entries_->Count()) : (valid_ ? 1 : 0);
}

std::vector<std::u16string> PlaylistFile::Paths() {
    std::vector<std::u16string> out;
    if (!entries_) return out;
    for (const auto& e : entries_->Snapshot()) out.push_back(e.value.value_or(u""));
    return out;
}

}  // namespace melodeck
