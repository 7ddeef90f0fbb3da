#pragma once
// The programs the device starts by executable path ("\Windows\iexplore.exe",
// "peghelp.exe", "\Windows\Sonaris.exe") mapped to host commands. A command is an
// argument vector started with posix_spawnp, never through a shell; the caller's
// parameters are appended as one more argument. The browser and the help viewer map to
// xdg-open; anything else (the sound enhancer) only when configured.
//
// The child is not waited for by the caller: a detached thread reaps it.
//
// Threads: Map at start-up on the UI thread; IsMapped and Start from any thread
// afterwards (mutex_ guards the table).
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class ProcessTable {
  public:
    static ProcessTable& Instance();
    ProcessTable();

    // Executable names compare ignoring case. An empty command removes the mapping.
    void Map(std::u16string_view deviceExecutable, std::vector<std::string> command);
    bool IsMapped(std::u16string_view deviceExecutable) const;
    // False (with *error) when the executable is not mapped or cannot be started.
    bool Start(std::u16string_view deviceExecutable, std::u16string_view parameters,
               std::string* error = nullptr) const;

  private:
    static std::u16string Fold(std::u16string_view name);

    mutable std::mutex mutex_;
    std::map<std::u16string, std::vector<std::string>> commands_;  // guarded by mutex_
};

// Splits a configured command line at white space into an argument vector (no quoting,
// no expansion: what is written is what runs).
std::vector<std::string> SplitCommand(std::string_view line);

}  // namespace melodeck
