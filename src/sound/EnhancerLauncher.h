#pragma once
// Starts the separate sound-enhancer application ("\Windows\Sonaris.exe" on the device)
// from the player's menu. On this platform the enhancer is whatever host command the
// Config string "enhancer_command" of HKLM "\Software\Velmor\Melodeck\Config" names (an
// argument vector split at white space, started without a shell); none is configured
// by default, and the player's menu then leaves the command out (IsConfigured).
//
// Threads: the UI thread.
#include <string_view>

namespace melodeck {

class ProcessTable;
class Registry;

inline constexpr char16_t kEnhancerExecutable[] = u"\\Windows\\Sonaris.exe";
inline constexpr char16_t kEnhancerCommandValue[] = u"enhancer_command";

class EnhancerLauncher {
  public:
    explicit EnhancerLauncher(ProcessTable& table);

    // Maps the enhancer to the command configured under `configKey` (HKLM), or removes
    // it when there is none.
    void Configure(Registry& registry, std::u16string_view configKey);
    bool IsConfigured() const;
    // The result is not examined: a missing program fails silently.
    void LaunchEnhancer() const;

  private:
    ProcessTable& table_;
};

}  // namespace melodeck
