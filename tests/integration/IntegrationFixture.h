#pragma once
// The remote-control components over a playback controller on the fake control: the
// controller's notifications go to the main-window stand-in of the playback tests and
// to the state publisher, its state reports to the published values, which live in a
// registry of the test's own, and what the components ask of the main window into a
// RecordingHost.
#include <map>
#include <string>

#include "../playback/ControllerFixture.h"
#include "RecordingHost.h"
#include "integration/ExternalCommands.h"
#include "integration/InformationValues.h"
#include "integration/RemoteMessages.h"
#include "integration/StatePublisher.h"
#include "platform/registry/Registry.h"
#include "playback/SongInfoProvider.h"
#include "settings/Settings.h"

namespace melodeck::test {

class TitleProvider : public SongInfoProvider {
  public:
    int GetSongInfo(std::u16string_view path, SongInfo* info) override {
        info->Clear();
        info->title = u"Title of " + std::u16string(path.substr(path.rfind(u'\\') + 1));
        info->artist = u"Artist";
        return 1;
    }
};

class IntegrationFixture : public ControllerFixture {
  protected:
    class Fanout : public EventListener {
      public:
        Fanout(EventListener& window, StatePublisher& publisher)
            : window_(window), publisher_(publisher) {}
        void OnEvent(EventSource* source, uint32_t code, uintptr_t p, void* data) override {
            window_.OnEvent(source, code, p, data);
            publisher_.OnControllerEvent(playback::ReadReport(code, p, data));
        }

      private:
        EventListener& window_;
        StatePublisher& publisher_;
    };

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registry_.Configure(regDir_.str(), &error)) << error;
        ControllerFixture::SetUp();
        controller_.AttachSettings(&titles_, nullptr);
        controller_.SetStateReport(&values_);
        controller_.DetachListener(&window_);
        controller_.AttachListener(&fanout_);
    }
    void TearDown() override {
        controller_.SetStateReport(&reported_);  // the values go before the controller
        ControllerFixture::TearDown();
    }

    uint32_t Dword(const char16_t* name, uint32_t missing = 0xDEADBEEF) {
        uint32_t v = missing;
        registry_.QueryDword(RegRoot::LocalMachine, kInformationKey, name, &v);
        return v;
    }
    std::u16string String(const char16_t* name) {
        std::u16string v;
        registry_.QueryString(RegRoot::LocalMachine, kInformationKey, name, &v);
        return v;
    }
    void SetDword(const char16_t* name, uint32_t value) {
        registry_.SetDword(RegRoot::LocalMachine, kInformationKey, name, value);
    }
    // An external program writes "command" and the main window passes the change on.
    void Command(uint32_t code, uint32_t sequence = 0x55) {
        commands_.OnCommandChanged(sequence << 16 | code);
        Settle();
    }

    TempDir regDir_;
    Registry registry_;
    TitleProvider titles_;
    RecordingHost host_;
    InformationValues values_{registry_};
    StatePublisher publisher_{controller_, host_, host_, host_, values_};
    ExternalCommands commands_{controller_, host_, values_, publisher_};
    RemoteMessages messages_{controller_, host_, publisher_};
    Fanout fanout_{window_, publisher_};
};

}  // namespace melodeck::test
