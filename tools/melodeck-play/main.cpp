// melodeck-play [--sink SINK] FILE...: plays the files as a queue through the playback
// controller in a terminal. Keys: space pause/play, n next, p previous, r repeat,
// s shuffle, + and - volume, q (or the end of standard input) quits. Prints every
// notification, the current song's title (its tags, else the file name) and the
// position once a second. The files are mounted into a temporary device as
// "\Play\<n>\<name>", so the program's own device paths are used throughout.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

#include "containers/StringList.h"
#include "core/EventListener.h"
#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"
#include "platform/clock/Clock.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"
#include "playback/SongInfoProvider.h"

namespace melodeck {
namespace {

using namespace playback;

const char* NoteName(uint32_t code) {
    switch (code) {
        case kNothingPlayable:
            return "nothing playable, queue emptied";
        case kSongChanged:
            return "song changed";
        case kChangeRequested:
            return "change requested";
        case kStartIndex:
            return "start song";
        case kSilentStartPlays:
            return "silently started song plays";
        case kSongEndedGoOn:
            return "song ended, going on";
        case kMediaOpened:
            return "media opened";
        case kPlaying:
            return "playing";
        case kPaused:
            return "paused";
        case kStopped:
            return "stopped";
        case kScanWhilePaused:
            return "scan while paused";
        case kSeekToStart:
            return "seek to start position";
        case kVolumeToRestore:
            return "volume to restore";
        case kQueueEnded:
            return "queue ended";
        case kQueueCleared:
            return "queue cleared";
        case kVolumeRequest:
            return "volume request";
        default:
            return "?";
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
    explicit Terminal(PlaybackController* c) : controller_(c) {}

    void OnEvent(EventSource*, uint32_t code, uintptr_t parameter, void* data) override {
        std::lock_guard lock(mutex_);
        std::printf("[%u] %s\n", code, NoteName(code));
        if (code == kVolumeRequest) {
            const int volume = *static_cast<const int32_t*>(data);
            const int flag = static_cast<int>(parameter);
            work_.push_back(
                [this, flag, volume] { controller_->Adapter()->ApplyVolume(flag, volume); });
            return;
        }
        switch (code) {
            case kChangeRequested:
                processPending_ = true;
                break;
            case kStartIndex:
                work_.push_back(
                    [this, parameter] { controller_->PlayIndex(int(parameter), false); });
                if (switching()) endOfQueue_ = true;
                break;
            case kSilentStartPlays:
                work_.push_back([this] {
                    controller_->Pause();
                    if (restore_ != -1) controller_->SetVolume(restore_);
                });
                break;
            case kVolumeToRestore:
                restore_ = static_cast<int>(static_cast<intptr_t>(parameter));
                break;
            case kSeekToStart:
                work_.push_back([this, parameter] {
                    controller_->Seek(double(parameter));
                    controller_->Pause();
                    if (restore_ != -1) controller_->SetVolume(restore_);
                });
                break;
            case kSongEndedGoOn:
                work_.push_back([this] { controller_->Next(false); });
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
            while (controller_->ProcessPendingRequest()) {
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
    std::mutex mutex_;
    std::deque<std::function<void()>> work_;
    bool processPending_ = false;
    bool quit_ = false;
    bool endOfQueue_ = false;
    int restore_ = -1;
};

int Main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sink") == 0 && i + 1 < argc) {
            setenv("MELODECK_AUDIO_SINK", argv[++i], 1);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: melodeck-play [--sink SINK] FILE...\n");
            return 2;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: melodeck-play [--sink SINK] FILE...\n");
        return 2;
    }
    char rootTemplate[] = "/tmp/melodeck-play-XXXXXX";
    if (!mkdtemp(rootTemplate)) return 1;
    DeviceLayoutOptions layout;
    layout.deviceRoot = rootTemplate;
    layout.cardsDirs = {std::string(rootTemplate) + "/cards"};
    StringList queue;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        const auto host = std::filesystem::absolute(files[i], ec);
        const std::u16string device =
            u"\\Play\\" + text::U(std::to_string(i)) + u"\\" + text::U(host.filename().string());
        layout.mounts.push_back({device, host.string()});
        queue.Add(device);
    }
    std::string error;
    DeviceFileSystem deviceFiles;
    deviceFiles.Configure(layout, &error);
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
        std::fprintf(stderr, "melodeck-play: none of the files exists\n");
        return 1;
    }
    controller.PlayIndex(0, true);

    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    auto lastShow = std::chrono::steady_clock::now();
    bool running = true;
    while (running && terminal.Run()) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {
            char key = 0;
            if (read(STDIN_FILENO, &key, 1) <= 0) break;  // end of input
            switch (key) {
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
                case 'q':
                    running = false;
                    break;
                default:
                    break;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastShow >= std::chrono::seconds(1)) {
            lastShow = now;
            std::printf("position %.1f / %.1f s\n", controller.GetPosition(),
                        controller.GetDuration());
            std::fflush(stdout);
            // Without repeat the queue ends with the first song paused at its start.
            if (terminal.EndOfQueue() && controller.GetPlayState() == PlayState::Paused &&
                !controller.IsSwitching()) {
                std::printf("end of queue\n");
                running = false;
            }
        }
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    controller.Stop(false);
    controller.Detach();
    std::error_code ec;
    std::filesystem::remove_all(rootTemplate, ec);
    return 0;
}

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) {
    return melodeck::Main(argc, argv);
}
