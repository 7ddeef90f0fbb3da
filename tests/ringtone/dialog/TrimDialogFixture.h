#pragma once
// The trim dialog on a headless window system with a manual clock, the shipped trimmer
// skin and language module, a registry of its own and the scripted media control.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/WindowSystem.h"
#include "ringtone/dialog/CTrimDialog.h"

namespace melodeck::test {

inline constexpr char16_t kSong[] = u"\\My Documents\\Intro.mp3";
inline constexpr char16_t kPiece[] = u"\\Application Data\\Velmor\\Melodeck\\RT_Intro.mp3";

class TrimDialogTestBase : public ::testing::Test {
  protected:
    TrimDialogTestBase() : system_(Options()) {}

    void SetUp() override {
        std::string error;
        DeviceLayoutOptions layout;
        layout.deviceRoot = (root_.path() / "device").string();
        layout.cardsDirs = {(root_.path() / "cards").string()};
        ASSERT_TRUE(files_.Configure(layout, &error)) << error;
        ASSERT_TRUE(registry_.Configure((root_.path() / "registry").string(), &error)) << error;
        ASSERT_TRUE(system_.Start(&error)) << error;
        language_ =
            LanguageModule::FromFile(files_, u"\\Program Files\\Melodeck\\lang\\0409.json", &error);
        ASSERT_TRUE(language_) << error;
        system_.SetBeepHandler([this](uint32_t) { ++beeps_; });
        Files().CreateFolder(u"\\Application Data\\Velmor");
        Files().CreateFolder(u"\\Application Data\\Velmor\\Melodeck");
    }

    WindowSystemOptions Options() {
        WindowSystemOptions o;
        o.display = DisplayKind::Headless;
        o.clock = &clock_;
        o.crossProcess = false;
        o.runtimeDir = root_.str();
        return o;
    }

    const DeviceFileSystem& Files() const { return files_; }

    TrimDialogServices Services() {
        TrimDialogServices services;
        services.system = &system_;
        services.language = language_.get();
        services.registry = &registry_;
        services.files = &Files();
        services.createPlayer = [this] {
            auto fake = std::make_unique<FakeMediaPlayerControl>();
            fake->SetDurationFor(source_, duration_);
            if (failing_) fake->FailPath(source_);
            fake_ = fake.get();
            return std::unique_ptr<MediaPlayerControl>(std::move(fake));
        };
        return services;
    }

    // Runs the fake control's work and the dialog's messages until both are quiet.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            system_.PumpMessages();
            const int steps = fake_ ? fake_->Pump() : 0;
            Message next;
            if (steps == 0 && !system_.PeekMessage(&next, false)) break;
        }
    }
    // Lets time pass in 10 ms steps, so that every timer fires as often as it would.
    void Wait(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            clock_.Advance(10);
            Settle();
        }
    }
    void Press(uint32_t key) {
        system_.InjectKey(key, true);
        Settle();
    }
    void Release(uint32_t key) {
        system_.InjectKey(key, false);
        Settle();
    }
    void Tap(uint32_t key) {
        Press(key);
        Release(key);
    }
    // Holds a key for `ms` with auto-repeat every 80 ms, then (unless told) keeps it down.
    void Hold(uint32_t key, uint32_t ms) {
        Press(key);
        for (uint32_t t = 0; t < ms; t += 80) {
            Wait(80);
            system_.InjectKey(key, true, true);
        }
        Settle();
    }
    bool Playing() const { return fake_ && fake_->PlayState() == ControlPlayState::Playing; }

    TempDir root_;
    DeviceFileSystem files_;
    ManualClock clock_;
    Registry registry_;
    WindowSystem system_;
    std::unique_ptr<LanguageModule> language_;
    FakeMediaPlayerControl* fake_ = nullptr;  // owned by the dialog's preview
    std::u16string source_ = kSong;
    double duration_ = 30;
    bool failing_ = false;
    int beeps_ = 0;
};

}  // namespace melodeck::test
