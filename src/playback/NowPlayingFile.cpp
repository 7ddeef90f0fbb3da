#include "playback/NowPlayingFile.h"

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {
constexpr std::size_t kLineLimit = 1023;
constexpr std::size_t kEntryLimit = 511;

void Accept(const std::u16string& line, std::vector<std::u16string>* entries) {
    const auto slash = line.rfind(u'\\');
    if (slash == std::u16string::npos || line.find(u'.', slash) == std::u16string::npos) return;
    entries->push_back(line.substr(0, kEntryLimit));
}
}  // namespace

std::u16string NowPlayingFile::PathIn(std::u16string_view dataFolder) {
    return std::u16string(dataFolder) + u"currentplaylist";
}

std::vector<std::u16string> NowPlayingFile::Parse(std::string_view bytes) {
    const std::u16string units = text::FromUtf16Le(bytes);
    std::vector<std::u16string> entries;
    std::u16string line;
    for (char16_t c : units) {
        if (c == 0xFEFF || c == u'\r') continue;
        if (c == u'\n') {
            Accept(line, &entries);
            line.clear();
            continue;
        }
        line.push_back(c);
        if (line.size() == kLineLimit) {
            Accept(line, &entries);
            line.clear();
        }
    }
    if (!line.empty()) Accept(line, &entries);
    return entries;
}

bool NowPlayingFile::Load(std::u16string_view path, std::vector<std::u16string>* entries) {
    entries->clear();
    DeviceFile file = DeviceFileSystem::Instance().Open(path, OpenMode::Read);
    if (!file) return false;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const int64_t got = file.Read(buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    *entries = Parse(bytes);
    return true;
}

bool NowPlayingFile::Save(std::u16string_view path, const std::vector<std::u16string>& entries) {
    std::u16string content = u"\xFEFF";
    for (const std::u16string& e : entries) content += e + u"\r\n";
    const std::string bytes = text::ToUtf16Le(content);
    const std::u16string temporary = std::u16string(path) + u".new";
    const DeviceFileSystem& fs = DeviceFileSystem::Instance();
    {
        DeviceFile file = fs.Open(temporary, OpenMode::CreateAlways);
        if (!file) return false;
        if (file.Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()) ||
            !file.Flush()) {
            file.Close();
            fs.DeleteFile(temporary);
            return false;
        }
    }
    if (!fs.Replace(temporary, path)) {
        fs.DeleteFile(temporary);
        return false;
    }
    return true;
}

}  // namespace melodeck
