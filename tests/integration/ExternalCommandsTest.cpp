// The "command" value: every code, the sequence counter, the argument value, bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IntegrationFixture.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::ElementsAre;

class ExternalCommandsTest : public IntegrationFixture {};

TEST_F(ExternalCommandsTest, EachCommandIsConsumedWithTheNextSequenceNumber) {
    values_.WriteStarted();
    EXPECT_EQ(Dword(u"command"), 0u);  // sequence 0 in the high half
    EXPECT_EQ(Dword(u"status"), kStatusStarted);
    Queue(3);
    // Pausing twice by writing the same value: each write is a change again because
    // the program rewrote "command" in between.
    Command(3, 0);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_EQ(Dword(u"command"), 1u << 16);
    controller_.Play();
    Settle();
    Command(3, 0);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_EQ(Dword(u"command"), 2u << 16);
    // Low half 0: only the dialogs; nothing is consumed.
    host_.Take();
    Command(0, 7);
    EXPECT_THAT(host_.Take(), ElementsAre("dismiss"));
    EXPECT_EQ(Dword(u"command"), 2u << 16);
    // Unknown codes are consumed and do nothing.
    for (uint32_t code : {17u, 0x1234u, 0xFFFFu}) Command(code);
    EXPECT_EQ(Dword(u"command"), 5u << 16);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
}

TEST_F(ExternalCommandsTest, TransportCommands) {
    Queue(3, 1);
    Command(5);  // next exists
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    Command(5);  // none after the last
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    Command(6);  // skip without the test: past the end, the rules of the queue decide
    Settle();
    Command(4);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Stopped);
    Command(1);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
}

TEST_F(ExternalCommandsTest, PreviousRestartsAfterThreeSecondsAndPublishesPositionZero) {
    Queue(3, 1);
    fake_->SetPosition(10.0);
    values_.WritePosition(10.0);
    Command(7);
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    EXPECT_EQ(Dword(u"position"), 0u);
    fake_->SetPosition(1.0);
    Command(7);
    EXPECT_EQ(controller_.GetCurrentIndex(), 0);
    fake_->SetPosition(1.0);
    Command(7);  // no previous before the first
    EXPECT_EQ(controller_.GetCurrentIndex(), 0);
    Command(8);  // SkipPrevious wraps
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    EXPECT_EQ(Dword(u"position"), 0u);
}

TEST_F(ExternalCommandsTest, SwitchesAndVolumeTakeCommandValue) {
    Queue(2);
    struct Case {
        uint32_t code;
        int64_t value;  // -1: "command_value" missing; -2: a string
        int volume;
        bool mute, shuffle, repeat;
    };
    const Case cases[] = {
        {9, 1, 75, true, false, false},      {9, 0, 75, false, false, false},
        {10, 5, 75, false, true, false},     {11, 1, 75, false, true, true},
        {11, -1, 75, false, true, false},    {10, -2, 75, false, false, false},
        {13, 40, 40, false, false, false},   {13, 150, 40, false, false, false},
        {13, 100, 100, false, false, false}, {13, -1, 0, false, false, false},
    };
    for (const Case& c : cases) {
        auto& reg = registry_;
        reg.DeleteValue(RegRoot::LocalMachine, kInformationKey, u"command_value");
        if (c.value >= 0) SetDword(u"command_value", static_cast<uint32_t>(c.value));
        if (c.value == -2)
            reg.SetString(RegRoot::LocalMachine, kInformationKey, u"command_value", u"1");
        Command(c.code);
        SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
        EXPECT_EQ(controller_.GetVolume(), c.volume);
        EXPECT_EQ(controller_.GetMute(), c.mute);
        EXPECT_EQ(controller_.GetShuffle(), c.shuffle);
        EXPECT_EQ(controller_.GetRepeat(), c.repeat);
    }
}

TEST_F(ExternalCommandsTest, WindowCommands) {
    struct Case {
        uint32_t code;
        bool active;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {12, true, {"dismiss", "close"}},
        {13, true, {"dismiss", "refresh"}},
        {14, true, {"dismiss", "portal"}},
        {15, true, {"dismiss", "panels on"}},
        {16, true, {"dismiss", "panels off"}},
        {15, false, {"dismiss"}},
        {16, false, {"dismiss"}},
    };
    for (const Case& c : cases) {
        host_.active = c.active;
        host_.Take();
        Command(c.code);
        EXPECT_EQ(host_.Take(), c.calls) << "code " << c.code;
    }
}

TEST_F(ExternalCommandsTest, PlayEverythingWaitsForTheLibrary) {
    host_.songs = false;
    host_.busy = true;
    Command(2);
    Command(2);  // already waiting
    EXPECT_THAT(host_.Take(), ElementsAre("dismiss", "timer 4098 500", "dismiss"));
    commands_.OnPlayAllPreparedTimer();  // busy and empty: keep waiting
    EXPECT_TRUE(host_.Take().empty());
    host_.songs = true;
    commands_.OnPlayAllPreparedTimer();
    EXPECT_THAT(host_.Take(), ElementsAre("playall 1", "browser", "kill 4098"));
    EXPECT_FALSE(publisher_.IsPlayAllPreparedRunning());
    // An idle library that stays empty: give up.
    host_.songs = false;
    host_.busy = false;
    Command(2);
    host_.Take();
    commands_.OnPlayAllPreparedTimer();
    EXPECT_THAT(host_.Take(), ElementsAre("kill 4098"));
}

TEST_F(ExternalCommandsTest, ACommandArrivingWhileOneRunsIsDropped) {
    // A dialog pumping messages while a command runs: the host's dismissal re-enters.
    struct Reentering : test::RecordingHost {
        ExternalCommands* commands = nullptr;
        int depth = 0;
        void CloseProgram() override {
            RecordingHost::CloseProgram();
            if (depth++ == 0) commands->OnCommandChanged(0x00090003);
        }
    } host;
    ExternalCommands commands(controller_, host, values_, publisher_);
    host.commands = &commands;
    Queue(2);
    commands.OnCommandChanged(12);
    Settle();
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);  // the pause was dropped
    EXPECT_THAT(host.Take(), ElementsAre("dismiss", "close", "dismiss"));
    EXPECT_EQ(Dword(u"command"), 0u);  // only the close was consumed
}

}  // namespace
}  // namespace melodeck
