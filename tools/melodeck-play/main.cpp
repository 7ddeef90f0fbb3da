// melodeck-play [device options] [--sink SINK] FILE...: plays the files as a queue
// through the playback controller in a terminal (the keys are in kUsage). Prints the
// controller's events as words, the current song's title (its tags, else the file
// name) and the position once a second; ends at the end of the queue, at q or at the
// end of standard input. FILE is a host path, mounted into the device as
// "\Play\<n>\<name>" so that the program's own device paths are used throughout, or
// a device path ("\My Documents\x.mp3") of the layout the device options give.
// Without --device-root the device is a scratch folder that goes with the program.
//
// Exit codes: 0 done, 1 a file is missing or nothing could be played, 2 bad arguments,
// 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped it.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TerminalKeys.h"
#include "containers/StringList.h"
#include "core/EventListener.h"
#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"
#include "platform/clock/Clock.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/posix/ScratchFolder.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/DeviceName.h"
#include "playback/ControllerAnswers.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"
#include "playback/SongInfoProvider.h"

namespace melodeck {
namespace {

using namespace playback;

constexpr const char* kUsage =
    "usage: melodeck-play [--device-root DIR] [--mount DEV=HOST] [--cards-dir DIR]\n"
    "                     [--sink SINK] FILE...\n"
    "  plays the files as a queue; FILE is a host path or a device path (\\My Documents\\x.mp3)\n"
    "  --sink SINK   the GStreamer audio sink (for example fakesink)\n"
    "keys:\n"
    "  space  pause or play      n  next song      p  previous song\n"
    "  r      repeat on or off   s  shuffle on or off\n"
    "  +  -   volume up, down    q  quit (so does the end of the input)\n";

// The events a user follows; the others are the controller's requests to its owner.
const char* EventWord(uint32_t code) {
    switch (code) {
        case kNothingPlayable:
            return "nothing playable";
        case kPlaying:
            return "playing";
        case kPaused:
            return "paused";
        case kStopped:
            return "stopped";
        case kSongEndedGoOn:
            return "next song";
        case kScanWhilePaused:
            return "scanning while paused";
        case kQueueEnded:
            return "end of queue";
        case kQueueCleared:
            return "queue cleared";
        default:
            return nullptr;
    }
}

class TagInfo : public SongInfoProvider {
  public:
    explicit TagInfo(const DeviceFileSystem& files) : source_(files) {}
    int GetSongInfo(std::u16string_view path, SongInfo* info) override {
        return ReadMediaInfo(path, info, source_) || !info->title.empty();
    }

  private:
    DeviceFileSource source_;
};

// Plays the main window: notifications arrive on any thread and are turned into work
// for the terminal loop (the tool's main thread).
class Terminal : public EventListener {
  public:
    explicit Terminal(PlaybackController* c) : controller_(c), answers_(*c) {}

    void OnEvent(EventSource*, uint32_t code, uintptr_t parameter, void* data) override {
        std::lock_guard lock(mutex_);
        if (const char* word = EventWord(code)) std::printf("%s\n", word);
        const ChoreRequest chore = answers_.Note(ReadReport(code, parameter, data));
        if (chore.chore == Chore::ProcessPending) {
            processPending_ = true;
        } else if (chore.chore != Chore::None) {
            work_.push_back([this, chore] { answers_.Run(chore); });
        }
        switch (code) {
            case kStartIndex:
                if (switching()) endOfQueue_ = true;
                break;
            case kSilentStartPlays:
                // The tool never starts a song silently itself: this is the controller
                // going back to the start after the last song (also of a one-song queue).
                endOfQueue_ = true;
                break;
            case kSeekToStart:
                work_.push_back([this, parameter] {
                    controller_->Seek(double(parameter));
                    answers_.Run({Chore::PauseSilentStart});
                });
                break;
            case kSongChanged:
            case kMediaOpened:
                work_.push_back([this] { ShowTitle(); });
                break;
            case kNothingPlayable:
            case kQueueEnded:
                quit_ = true;
                break;
            default:
                break;
        }
    }
    bool switching() const { return controller_->IsSwitching(); }

    // One turn of the main loop; false when it is time to quit.
    bool Run() {
        std::deque<std::function<void()>> work;
        bool pending;
        {
            std::lock_guard lock(mutex_);
            work.swap(work_);
            pending = std::exchange(processPending_, false);
        }
        if (pending) {
            while (answers_.Run({Chore::ProcessPending})) {
            }
        }
        for (auto& w : work) w();
        std::lock_guard lock(mutex_);
        return !quit_;
    }
    bool EndOfQueue() {
        std::lock_guard lock(mutex_);
        return endOfQueue_;
    }
    void ShowTitle() {
        std::u16string path;
        if (!controller_->GetCurrentPath(&path)) return;
        SongInfo info;
        std::u16string title = path.substr(path.rfind(u'\\') + 1);
        if (controller_->GetSongInfo(path, &info) && !info.title.empty()) {
            title = info.title;
            if (!info.artist.empty()) title += u" - " + info.artist;
        }
        std::printf("now: %d %s\n", controller_->GetCurrentIndex(), text::ToUtf8(title).c_str());
    }

  private:
    PlaybackController* controller_;
    ControllerAnswers answers_;
    std::mutex mutex_;
    std::deque<std::function<void()>> work_;
    bool processPending_ = false;
    bool quit_ = false;
    bool endOfQueue_ = false;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "melodeck-play: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int Main(int argc, char** argv) {
    TerminalKeys::KeepStandardInput();
    DeviceLayoutOptions layout;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &layout, &error)) return UsageError(error);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--sink") {
            if (i + 1 == argc) return UsageError("--sink needs a value");
            setenv("MELODECK_AUDIO_SINK", argv[++i], 1);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return UsageError("no FILE given");

    posix::ScratchFolder scratch;
    if (layout.deviceRoot.empty()) {
        scratch = posix::ScratchFolder("melodeck-play");
        if (!scratch.valid()) {
            std::fprintf(stderr, "melodeck-play: cannot make a scratch folder: %s\n",
                         std::strerror(errno));
            return 1;
        }
        layout.deviceRoot = scratch.path();
        if (layout.cardsDirs.empty()) layout.cardsDirs = {scratch.path() + "/cards"};
    }
    int status = 0;
    std::vector<std::pair<std::string, std::u16string>> songs;  // as given, device path
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i][0] == '\\') {
            songs.emplace_back(files[i], text::U(files[i]));
            continue;
        }
        std::error_code ec;
        const auto host = std::filesystem::absolute(files[i], ec);
        if (ec || !std::filesystem::is_regular_file(host, ec)) {
            std::fprintf(stderr, "melodeck-play: %s: no such file\n", files[i].c_str());
            status = 1;
            continue;
        }
        const std::u16string device = u"\\Play\\" + text::U(std::to_string(i)) + u"\\" +
                                      devicename::FromHost(host.filename().string());
        layout.mounts.push_back({device, host.string()});
        songs.emplace_back(files[i], device);
    }
    DeviceFileSystem deviceFiles;
    if (!deviceFiles.Configure(layout, &error) && !error.empty()) {
        std::fprintf(stderr, "melodeck-play: note: %s\n", error.c_str());
    }
    StringList queue;
    for (const auto& [shown, device] : songs) {
        if (deviceFiles.Exists(device) && !deviceFiles.IsFolder(device)) {
            queue.Add(device);
        } else {
            std::fprintf(stderr, "melodeck-play: %s: no such file\n", shown.c_str());
            status = 1;
        }
    }
    if (queue.Count() == 0) return 1;

    SystemClock clock;
    PlaybackController controller(deviceFiles, clock, GstMediaPlayerFactory(deviceFiles));
    Terminal terminal(&controller);
    TagInfo tags(deviceFiles);
    controller.AttachSettings(&tags, nullptr);
    controller.AttachListener(&terminal);
    if (!controller.CreatePlayer()) {
        std::fprintf(stderr, "melodeck-play: no media player\n");
        return 1;
    }
    if (!controller.SetQueue(&queue, true)) {
        std::fprintf(stderr, "melodeck-play: none of the files can be played\n");
        return 1;
    }
    controller.PlayIndex(0, true);

    TerminalKeys keys;
    auto lastShow = std::chrono::steady_clock::now();
    bool running = true;
    while (running && terminal.Run()) {
        switch (keys.Next(100)) {
            case TerminalKeys::kStop:
            case 'q':
                running = false;
                break;
            case ' ':
                controller.GetPlayState() == PlayState::Playing ? controller.Pause()
                                                                : controller.Play();
                break;
            case 'n':
                controller.NextSong();
                break;
            case 'p':
                controller.PreviousSong();
                break;
            case 'r':
                controller.SetRepeat(!controller.GetRepeat());
                std::printf("repeat %s\n", controller.GetRepeat() ? "on" : "off");
                break;
            case 's':
                controller.SetShuffle(!controller.GetShuffle());
                std::printf("shuffle %s\n", controller.GetShuffle() ? "on" : "off");
                break;
            case '+':
                controller.SetVolume(std::min(controller.GetVolume() + 5, 100));
                break;
            case '-':
                controller.SetVolume(std::max(controller.GetVolume() - 5, 0));
                break;
            default:
                break;
        }
        // Without repeat the queue ends with the first song paused at its start.
        if (running && terminal.EndOfQueue() && controller.GetPlayState() == PlayState::Paused &&
            !controller.IsSwitching()) {
            std::printf("end of queue\n");
            running = false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (running && now - lastShow >= std::chrono::seconds(1)) {
            lastShow = now;
            std::printf("position %.1f / %.1f s\n", controller.GetPosition(),
                        controller.GetDuration());
        }
        std::fflush(stdout);
    }
    controller.Stop(false);
    controller.Detach();
    if (TerminalKeys::StopSignal()) return 128 + TerminalKeys::StopSignal();
    return status;
}

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) {
    return melodeck::Main(argc, argv);
}
