#pragma once
// Starting the other programs the application hands work to: the web browser for the
// music portal ("\Windows\iexplore.exe"), the help viewer ("peghelp.exe") and the sound
// enhancer ("\Windows\Sonaris.exe"). The program names them by their device names; a
// table maps each name (compared ignoring case, with or without the folder) to a host
// command. The parameters travel as one argument after the command's own arguments: a
// program is started with posix_spawnp and an argument vector, never through a shell,
// so no text in an address or a file name can become a command.
//
// Default table: the browser and the help viewer are "xdg-open"; the enhancer has no
// command unless $MELODECK_ENHANCER names one (a program, no arguments). Start fails for
// a name without a command.
//
// Children are reaped without waiting (at the next start and on destruction), so none
// is left as a zombie for long.
//
// The program's entry point makes the one HostProcessStarter and hands it down.
//
// Threads: the UI thread.
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Starts `executable` with `parameters` (empty: none). False when the name has no
    // command or the program cannot be started.
    virtual bool Start(std::u16string_view executable, std::u16string_view parameters) = 0;
    // Whether the name has a command at all (a menu leaves out what cannot start).
    virtual bool HasCommand(std::u16string_view executable) const = 0;
};

class HostProcessStarter final : public ProcessStarter {
  public:
    struct Entry {
        std::u16string name;            // file name of the device program, "iexplore.exe"
        std::vector<std::string> argv;  // host command and its own arguments; empty: none
    };

    HostProcessStarter();  // the default table
    explicit HostProcessStarter(std::vector<Entry> table);
    ~HostProcessStarter() override;
    HostProcessStarter(const HostProcessStarter&) = delete;
    HostProcessStarter& operator=(const HostProcessStarter&) = delete;

    bool Start(std::u16string_view executable, std::u16string_view parameters) override;
    bool HasCommand(std::u16string_view executable) const override {
        return !CommandFor(executable, u"").empty();
    }
    // The argument vector Start would run (empty when the name has no command).
    std::vector<std::string> CommandFor(std::u16string_view executable,
                                        std::u16string_view parameters) const;

  private:
    void Reap();

    std::vector<Entry> table_;
    std::vector<pid_t> children_;
};

}  // namespace melodeck
