/*
 * Controls a running Melodeck from the command line and prints the state it publishes.
 * RunCtlCommand strips the follow option, checks the words, makes sure the program is running,
 * takes one snapshot of the state and then either prints from it or sends a numbered command or a
 * named message. Follow may come after that, or stand alone; it gathers registry notifications in
 * a shared list that its own loop prints. Exit codes are 0 for success, 1 when Melodeck is not
 * running or a request fails, and 2 for bad usage.
 */
#include "CtlCommand.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <thread>

#include "MelodeckClient.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {

namespace {

constexpr uint32_t kTimeoutMs = 3000;
// The key whose values Follow watches, under the local machine root.
constexpr char16_t kInformation[] = u"\\Software\\Velmor\\Melodeck\\information";

const char kUsage[] =
    "usage: melodeckctl [--follow] COMMAND\n"
    "  status                     Playing, Paused, Stopped, No songs, Starting or Exited\n"
    "  metadata                   title, artist, album, duration, position (seconds)\n"
    "  play | pause | play-pause | stop | next | previous\n"
    "  volume [N|+N|-N]           print or set the volume (0..100)\n"
    "  mute|shuffle|repeat [on|off]   print or set\n"
    "  fast-forward | rewind [SECONDS]  seek fast for SECONDS (default 2)\n"
    "  quit                       close Melodeck (it saves as usual)\n"
    "  --follow                   print each published change until Melodeck ends\n";

// The signal handlers do nothing but set this flag, and the loops poll it. Its type is one that a
// handler may write portably.
volatile std::sig_atomic_t interrupted = 0;

// A value without a name here, such as 6, is still printed with its number: "Unknown (6)".
std::string StatusWord(uint32_t status) {
    switch (status) {
        case 1:
            return "Starting";
        case 2:
            return "Stopped";
        case 3:
            return "No songs";
        case 4:
            return "Playing";
        case 5:
            return "Paused";
        case 7:
            return "Exited";
        default:
            return "Unknown (" + std::to_string(status) + ")";
    }
}

// Name, tab, value: the same line format that Follow uses for changes, so a reader can parse both
// alike.
void PrintMetadata(const PublishedState& s, std::ostream& out) {
    out << "title\t" << text::ToUtf8(s.title) << "\n"
        << "artist\t" << text::ToUtf8(s.artist) << "\n"
        << "album\t" << text::ToUtf8(s.album) << "\n"
        << "duration\t" << s.duration << "\n"
        << "position\t" << s.position << "\n";
}

// The empty result keeps a wrong word apart from "off", so callers can report it.
std::optional<bool> OnOff(const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

// At most four characters including the sign, so the value stays within 9999 and cannot overflow.
// "+25" gives 25 and "-5" gives -5, while a lone "+" is refused. The plus sign is lost in the
// result, so callers that care about it look at the word itself.
std::optional<int> Number(const std::string& word) {
    if (word.empty() || word.size() > 4) return std::nullopt;
    size_t i = (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (i == word.size()) return std::nullopt;
    int value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
        value = value * 10 + (word[i] - '0');
    }
    return word[0] == '-' ? -value : value;
}

// Prints every change of the published values until Melodeck ends or Ctrl-C.
int Follow(MelodeckClient& client, Registry& registry, std::ostream& out) {
    // Guards `lines` and `exited`, which the notification callbacks write and the loop below
    // reads.
    std::mutex mutex;
    std::vector<std::string> lines;
    bool exited = false;
    std::vector<NotificationHandle> handles;
    // Each string is used twice, as the registry value to watch and as the label in the output, so
    // a change of spelling affects both.
    const char16_t* names[] = {u"status",   u"title",    u"artist", u"album",
                               u"duration", u"position", u"volumn", u"setting"};
    for (const char16_t* name : names) {
        const std::string key = text::ToUtf8(name);
        // The callback copies `key`, which ends with this pass of the loop, but refers to the
        // mutex, the list and the flag in this function. The handles therefore have to be closed
        // before Follow returns.
        handles.push_back(registry.NotifyCallback(
            RegRoot::LocalMachine, kInformation, name,
            [&, key](NotificationHandle, const RegValue* value) {
                std::string shown;
                uint32_t number = 0;
                std::u16string words;
                // A value that is absent or of another type leaves `shown` empty, and the line
                // then has the name and tab alone.
                if (value && value->GetDword(&number)) {
                    shown = key == "status" ? StatusWord(number) : std::to_string(number);
                    if (key == "status" && number == 7) {
                        // This lock ends with its block, before the one below is taken; std::mutex
                        // must not be locked twice by the same thread.
                        std::lock_guard lock(mutex);
                        exited = true;
                    }
                } else if (value && value->GetString(&words)) {
                    shown = text::ToUtf8(words);
                }
                std::lock_guard lock(mutex);
                lines.push_back(key + "\t" + shown);
            }));
    }
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });
    // The current state is read after the callbacks are registered, so a change in between is not
    // lost, though it may then be printed twice.
    PrintMetadata(client.Read(), out);
    out << "status\t" << StatusWord(client.Read().status) << std::endl;
    int idle = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> ready;
        bool done = false;
        {
            // The lines are swapped out under the lock and printed after it is released, so slow
            // output does not hold up a callback.
            std::lock_guard lock(mutex);
            ready.swap(lines);
            done = exited;
        }
        for (const std::string& line : ready) out << line << "\n";
        out.flush();
        // Tested after printing, so lines already taken from the list still come out before the
        // loop ends.
        if (done || interrupted) break;
        // Every 25 passes of 20 ms, about twice a second, the program itself is checked, for the
        // case where it ended without publishing status 7.
        if (++idle % 25 == 0 && !client.IsRunning()) break;  // gone without saying so
    }
    for (NotificationHandle h : handles) registry.CloseNotification(h);
    return 0;
}

}  // namespace

int RunCtlCommand(const std::vector<std::string>& argsIn, MelodeckClient& client,
                  Registry& registry, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = argsIn;
    bool follow = false;
    // The assignment in the return statement both records the option and yields true, which
    // removes the word. It may thus stand before or after the command.
    std::erase_if(args, [&](const std::string& a) {
        if (a == "--follow" || a == "-f") return follow = true;
        return false;
    });
    if (args.empty() && !follow) {
        err << "melodeckctl: no COMMAND given\n" << kUsage;
        return 2;
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    // Bad arguments are named before anything is asked of Melodeck.
    auto usageError = [&](const std::string& what) {
        err << "melodeckctl: " << what << "\n" << kUsage;
        return 2;
    };
    static const std::set<std::string> kVerbs = {
        "status", "metadata", "play", "pause",   "play-pause", "stop",         "next",  "previous",
        "quit",   "volume",   "mute", "shuffle", "repeat",     "fast-forward", "rewind"};
    if (!args.empty() && !kVerbs.count(args[0])) return usageError("unknown command " + args[0]);
    // A command takes one argument at most; whether this one accepts any is decided in its branch
    // below.
    if (args.size() > 2) return usageError("unexpected argument " + args[2]);
    if (!client.IsRunning()) {
        err << "melodeckctl: Melodeck is not running\n";
        return 1;
    }
    if (args.empty()) return Follow(client, registry, out);

    const std::string& verb = args[0];
    // An empty string stands for no argument, so `volume ""` prints the volume just as `volume`
    // does.
    const std::string argument = args.size() > 1 ? args[1] : "";
    std::string error;
    // Commands go by number and can fail with a text of their own, such as within the time limit
    // passed here; messages go by name and just succeed or not. Both helpers return the exit code.
    auto command = [&](uint16_t code, std::optional<uint32_t> value = std::nullopt) {
        if (client.Command(code, value, kTimeoutMs, &error)) return 0;
        err << "melodeckctl: " << error << "\n";
        return 1;
    };
    auto message = [&](std::u16string_view name) {
        if (client.Message(name)) return 0;
        err << "melodeckctl: Melodeck is not running\n";
        return 1;
    };
    // One snapshot serves all the branches: the printed values and the base for a relative volume
    // come from the same reading.
    const PublishedState state = client.Read();
    int rc = 0;
    // The test for an empty argument is part of the condition, so "status now" matches no branch
    // and ends in the last else as an unexpected argument.
    if (verb == "status" && argument.empty()) {
        out << StatusWord(state.status) << "\n";
    } else if (verb == "metadata" && argument.empty()) {
        PrintMetadata(state, out);
    } else if (verb == "play" && argument.empty()) {
        rc = command(1);
    } else if (verb == "pause" && argument.empty()) {
        rc = command(3);
    } else if (verb == "play-pause" && argument.empty()) {
        rc = message(u"Play Pause");
    } else if (verb == "stop" && argument.empty()) {
        rc = command(4);
    } else if (verb == "next" && argument.empty()) {
        rc = command(5);
    } else if (verb == "previous" && argument.empty()) {
        rc = command(7);
    } else if (verb == "quit" && argument.empty()) {
        rc = command(12);
    } else if (verb == "volume") {
        if (argument.empty()) {
            out << state.volume << "\n";
        } else if (auto n = Number(argument)) {
            // A sign makes the number a step from the current volume. At 90, "+20" gives 110 and
            // is clamped to 100, whereas a plain "110" is refused with exit code 2.
            const bool relative = argument[0] == '+' || argument[0] == '-';
            const int target = relative ? static_cast<int>(state.volume) + *n : *n;
            if (!relative && (target < 0 || target > 100)) {
                err << "melodeckctl: the volume goes from 0 to 100\n";
                return 2;
            }
            rc = command(13, static_cast<uint32_t>(std::clamp(target, 0, 100)));
        } else {
            return usageError("bad volume " + argument);
        }
    } else if (verb == "mute" || verb == "shuffle" || verb == "repeat") {
        // The bits in the published setting and the command codes run in different orders: mute is
        // 0x1 and 9, repeat 0x2 and 11, shuffle 0x4 and 10.
        const uint32_t bit = verb == "mute" ? 0x1 : verb == "repeat" ? 0x2 : 0x4;
        const uint16_t code = verb == "mute" ? 9 : verb == "shuffle" ? 10 : 11;
        if (argument.empty()) {
            out << ((state.setting & bit) ? "on" : "off") << "\n";
        } else if (auto on = OnOff(argument)) {
            rc = command(code, *on ? 1u : 0u);
        } else {
            return usageError("bad " + verb + " value " + argument);
        }
    } else if (verb == "fast-forward" || verb == "rewind") {
        const std::optional<int> seconds = argument.empty() ? 2 : Number(argument);
        // Zero, negative and signed values are refused. With no argument, argument[0] is the
        // string's terminating null character, which is valid to read.
        if (!seconds || *seconds <= 0 || argument[0] == '+') {
            return usageError("bad seconds " + argument);
        }
        // The program ends a fast seek a moment after the last message, so the message
        // is repeated as a held key would.
        const std::u16string_view name =
            verb == "fast-forward" ? u"Fast Forward" : u"Fast Backward";
        // Ten messages a second, 100 ms apart: the default of 2 seconds sends 20. The first failed
        // message ends the loop and leaves its exit code in `rc`.
        for (int i = 0; i < *seconds * 10 && rc == 0 && !interrupted; ++i) {
            rc = message(name);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else {
        return usageError("unexpected argument " + argument + " for " + verb);
    }
    // Following starts only when the command succeeded; otherwise its exit code is returned at
    // once.
    if (rc == 0 && follow) return Follow(client, registry, out);
    return rc;
}

}  // namespace melodeck
