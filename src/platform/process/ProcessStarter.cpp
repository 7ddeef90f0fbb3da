/*
 * Looks up the host command for a device program name, spawns it without waiting for it to end and
 * remembers its pid. Start gets the argument vector from CommandFor and appends the new pid to
 * children_, which Reap walks at the next Start and on destruction.
 */
#include "platform/process/ProcessStarter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"

extern char** environ;

namespace melodeck {
namespace {

// The file name of a device program: the part after the last backslash.
std::u16string_view FileName(std::u16string_view path) {
    // In "\Windows\iexplore.exe" the last backslash is at index 8, so the name starts at 9; a bare
    // name comes back whole.
    const std::size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::vector<HostProcessStarter::Entry> DefaultTable() {
    std::vector<HostProcessStarter::Entry> table{
        {u"iexplore.exe", {"xdg-open"}}, {u"peghelp.exe", {"xdg-open"}}, {u"Sonaris.exe", {}}};
    if (const char* enhancer = std::getenv("MELODECK_ENHANCER"); enhancer && *enhancer) {
        // This fills in the last entry, so the enhancer must stay at the end of the list above.
        table.back().argv = {enhancer};
    }
    return table;
}

}  // namespace

HostProcessStarter::HostProcessStarter() : table_(DefaultTable()) {}

HostProcessStarter::HostProcessStarter(std::vector<Entry> table) : table_(std::move(table)) {}

HostProcessStarter::~HostProcessStarter() {
    Reap();
}

std::vector<std::string> HostProcessStarter::CommandFor(std::u16string_view executable,
                                                        std::u16string_view parameters) const {
    const std::u16string_view name = FileName(executable);
    for (const Entry& entry : table_) {
        if (text::CompareNoCase(entry.name, name) != 0) continue;
        std::vector<std::string> argv = entry.argv;
        // A name without a command keeps its empty vector even when parameters are given, since
        // callers read empty as "no command".
        if (!argv.empty() && !parameters.empty()) argv.push_back(text::ToUtf8(parameters));
        return argv;
    }
    return {};
}

bool HostProcessStarter::Start(std::u16string_view executable, std::u16string_view parameters) {
    Reap();
    std::vector<std::string> argv = CommandFor(executable, parameters);
    if (argv.empty()) {
        diag::Report("melodeck: no program is configured for %s", text::ToUtf8(executable).c_str());
        return false;
    }
    std::vector<char*> args;
    // The pointers lead into the strings of argv, so argv must stay alive and unchanged until the
    // spawn returns.
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        diag::Report("melodeck: cannot start %s (errno %d)", args[0], error);
        return false;
    }
    children_.push_back(pid);
    return true;
}

void HostProcessStarter::Reap() {
    for (auto it = children_.begin(); it != children_.end();) {
        const pid_t done = waitpid(*it, nullptr, WNOHANG);
        // Zero means the child still runs and keeps its place; ECHILD means there is no such child
        // left to wait for, so its pid is dropped too.
        if (done == *it || (done < 0 && errno == ECHILD)) {
            it = children_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace melodeck
