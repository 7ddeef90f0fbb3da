#include "platform/process/ProcessTable.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/text/Text.h"

extern char** environ;

namespace melodeck {

ProcessTable& ProcessTable::Instance() {
    static ProcessTable table;
    return table;
}

ProcessTable::ProcessTable() {
    Map(u"\\Windows\\iexplore.exe", {"xdg-open"});
    Map(u"peghelp.exe", {"xdg-open"});
}

std::u16string ProcessTable::Fold(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return folded;
}

void ProcessTable::Map(std::u16string_view deviceExecutable, std::vector<std::string> command) {
    std::lock_guard lock(mutex_);
    if (command.empty()) {
        commands_.erase(Fold(deviceExecutable));
    } else {
        commands_[Fold(deviceExecutable)] = std::move(command);
    }
}

bool ProcessTable::IsMapped(std::u16string_view deviceExecutable) const {
    std::lock_guard lock(mutex_);
    return commands_.count(Fold(deviceExecutable)) != 0;
}

bool ProcessTable::Start(std::u16string_view deviceExecutable, std::u16string_view parameters,
                         std::string* error) const {
    std::vector<std::string> args;
    {
        std::lock_guard lock(mutex_);
        auto it = commands_.find(Fold(deviceExecutable));
        if (it == commands_.end()) {
            if (error) *error = "no program is configured for " + text::ToUtf8(deviceExecutable);
            return false;
        }
        args = it->second;
    }
    if (!parameters.empty()) args.push_back(text::ToUtf8(parameters));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error) *error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<std::string> SplitCommand(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > i) out.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

}  // namespace melodeck
