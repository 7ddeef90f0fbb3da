#pragma once
// A playback controller on the scripted fake control and a manual clock, with songs as
// real files in a temporary device, and a listener that plays the main window: it
// queues the call-backs the notifications ask for, and Settle() runs them and the
// control's events until nothing is left. The controller's state reports are kept as
// last made.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/EventListener.h"
#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/ControllerAnswers.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"
#include "playback/PlaybackStateReport.h"

namespace melodeck::test {

class MainWindowStandIn : public EventListener {
  public:
    explicit MainWindowStandIn(PlaybackController* c) : answers_(*c) {}

    void OnEvent(EventSource*, uint32_t code, uintptr_t parameter, void* data) override {
        const playback::ControllerReport report = playback::ReadReport(code, parameter, data);
        std::lock_guard lock(mutex_);
        codes_.push_back(static_cast<int>(code));
        if (code == playback::kSongChanged) songChanges_.push_back(report.value);
        const playback::ChoreRequest chore = answers_.Note(report);
        if (chore.chore != playback::Chore::None) {
            // One run each; the newest request is carried out until none is left.
            later_.push_back([this, chore] {
                while (answers_.Run(chore) && chore.chore == playback::Chore::ProcessPending) {
                }
            });
        }
    }
    // Runs the queued call-backs once; false when there were none.
    bool RunLater() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(later_);
        }
        for (auto& w : work) w();
        return !work.empty();
    }
    std::vector<int> Codes() {
        std::lock_guard lock(mutex_);
        return codes_;
    }
    std::vector<int> TakeCodes() {
        std::lock_guard lock(mutex_);
        return std::exchange(codes_, {});
    }
    std::vector<int> SongChanges() {
        std::lock_guard lock(mutex_);
        return songChanges_;
    }
    int Count(int code) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (int c : codes_) n += c == code;
        return n;
    }

  private:
    playback::ControllerAnswers answers_;
    std::mutex mutex_;
    std::vector<int> codes_;
    std::vector<int> songChanges_;
    std::deque<std::function<void()>> later_;
};

// The state as the controller last reported it (false and -1 before any report).
class ReportedState : public PlaybackStateReport {
  public:
    void OnPlayMode(PlayMode mode, bool on) override { modes_[Index(mode)] = on; }
    void OnVolume(int volume) override { volume_ = volume; }
    void OnNeighbour(Neighbour neighbour, bool exists) override {
        (neighbour == Neighbour::Next ? next_ : previous_) = exists;
    }
    bool On(PlayMode mode) const { return modes_[Index(mode)]; }
    bool Exists(Neighbour neighbour) const {
        return neighbour == Neighbour::Next ? next_ : previous_;
    }
    int Volume() const { return volume_; }

  private:
    static std::size_t Index(PlayMode mode) { return static_cast<std::size_t>(mode); }

    // Reports may come from the control's event thread.
    std::array<std::atomic<bool>, 3> modes_{};
    std::atomic<bool> next_{false}, previous_{false};
    std::atomic<int> volume_{-1};
};

class ControllerFixture : public ::testing::Test {
  protected:
    // The controller plays through a fake control unless `media` is given.
    explicit ControllerFixture(MediaPlayerFactory media = nullptr)
        : window_(&controller_),
          controller_(
              files_, clock_, media ? std::move(media) : [this] {
                  auto control = std::make_unique<FakeMediaPlayerControl>();
                  fake_ = control.get();
                  return control;
              }) {}

    void SetUp() override {
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir_.str();
        layout.cardsDirs = {dir_.str() + "/cards"};
        std::string error;
        ASSERT_TRUE(files_.Configure(layout, &error)) << error;
        controller_.SetRandomSeed(7);
        controller_.SetStateReport(&reported_);
        controller_.AttachListener(&window_);
        ASSERT_TRUE(controller_.CreatePlayer());
        Settle();
        window_.TakeCodes();
    }
    void TearDown() override { controller_.Detach(); }

    static std::u16string SongPath(int i) {
        return u"\\My Documents\\song" + std::u16string(1, static_cast<char16_t>(u'a' + i)) +
               u".mp3";
    }
    void MakeSong(int i) {
        dir_.Write("My Documents/song" + std::string(1, static_cast<char>('a' + i)) + ".mp3", "x");
    }
    void RemoveSong(int i) {
        std::filesystem::remove(dir_.path() / "My Documents" /
                                ("song" + std::string(1, static_cast<char>('a' + i)) + ".mp3"));
    }
    // A queue of n existing songs, handed over and started at `start`.
    void Queue(int n, int start = 0, bool play = true) {
        StringList list;
        for (int i = 0; i < n; ++i) {
            MakeSong(i);
            list.Add(SongPath(i));
        }
        ASSERT_TRUE(controller_.SetQueue(&list, true));
        if (play) {
            ASSERT_TRUE(controller_.PlayIndex(start, true));
            Settle();
        }
    }
    void Settle() {
        for (int i = 0; i < 100; ++i) {
            const int pumped = fake_ ? fake_->Pump() : 0;
            const bool ran = window_.RunLater();
            if (!pumped && !ran) return;
        }
        ADD_FAILURE() << "did not settle";
    }
    void EndSong() {
        fake_->EndOfMedia();
        Settle();
    }

    TempDir dir_;
    DeviceFileSystem files_;
    ManualClock clock_;
    // The window and the report outlive the controller, whose worker may still be
    // notifying.
    MainWindowStandIn window_;
    ReportedState reported_;
    PlaybackController controller_;
    FakeMediaPlayerControl* fake_ = nullptr;
};

}  // namespace melodeck::test
