// The real path: a 30-second VBR MP3 with tags, previewed through GStreamer, marked from
// 5 s to 15 s with the dialog's keys, cut on OK and set as the ring tone. The piece in
// the ringtone folder decodes, lasts 10 s within two frames, is what the engine cuts
// (its tags as the engine keeps them), and the ring-tone value names it; the song is
// untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "GstTools.h"
#include "TrimDialogFixture.h"
#include "platform/window/Messages.h"
#include "ringtone/screen/RingtoneSound.h"
#include "ringtone/screen/RingtoneStore.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/trim/CClipwright.h"

namespace melodeck::test {
namespace {

std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class RingtoneRealPathTest : public TrimDialogTestBase {
  protected:
    void SetUp() override {
        if (const char* missing = MissingElement(
                {"wavparse", "lamemp3enc", "xingmux", "id3v2mux", "taginject", "decodebin"})) {
            GTEST_SKIP() << "GStreamer element " << missing << " is missing";
        }
        setenv("MELODECK_AUDIO_SINK", "fakesink", 0);
        TrimDialogTestBase::SetUp();
        std::string output;
        ASSERT_TRUE(EncodeMp3(Host(kSong), ToneInThirds(30, 12000, 12000, 12000),
                              "lamemp3enc target=quality quality=2 ! xingmux ! id3v2mux", "Intro",
                              "Tester", &output))
            << output;
    }
    std::string Host(std::u16string_view device) const {
        std::string host;
        EXPECT_TRUE(Files().ToHostPath(device, &host));
        return host;
    }
    // Pumps the dialog while the real control works, up to `ms` of real time.
    template <typename Done>
    bool WaitReal(Done done, int ms = 10000) {
        for (int t = 0; t < ms && !done(); t += 5) {
            system_.PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(RingtoneRealPathTest, MarkFiveToFifteenAndSetAsRingtone) {
    const std::string song = ReadHost(Host(kSong));
    TrimDialogServices services = Services();
    services.createPlayer = nullptr;  // GStreamer
    int length = -1;
    CTrimDialog dialog(services, kSong, kPiece, 50, &length);
    ASSERT_TRUE(dialog.Create(0));
    ASSERT_TRUE(WaitReal([&] { return dialog.IsMediaSetUp(); }));
    ASSERT_EQ(dialog.Slider()->Maximum(), 30);

    Tap(VK_DOWN);  // Mark in: a step at once and one every 80 ms while held
    Press(VK_RIGHT);
    Wait(4 * 80);
    Release(VK_RIGHT);
    Wait(1000);
    ASSERT_TRUE(WaitReal([&] { return !dialog.IsWaitingForRestart(); }));
    Tap(VK_DOWN);  // Mark out
    Press(VK_LEFT);
    Wait(14 * 80);
    Release(VK_LEFT);
    Wait(1000);
    ASSERT_TRUE(WaitReal([&] { return !dialog.IsWaitingForRestart(); }));
    EXPECT_EQ(dialog.Slider()->MarkIn(), 5);
    EXPECT_EQ(dialog.Slider()->MarkOut(), 15);

    system_.PostMessage(dialog.Window(), WM_COMMAND, IDOK, 0);
    system_.InjectKey(VK_RETURN, true);  // Yes to the question
    system_.InjectKey(VK_RETURN, false);
    ASSERT_TRUE(WaitReal([&] { return dialog.Done(); }));
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(length, 10);

    // What the engine cuts from the song by itself, tags as it keeps them.
    CClipwright engine(Files());
    ASSERT_TRUE(engine.Open(kSong));
    engine.SetUseToc(1);
    ASSERT_TRUE(engine.Trim(u"\\direct.mp3", 5, 15));
    engine.Close();

    const RingtoneStore store{&Files(), &registry_};
    std::u16string target;
    ASSERT_TRUE(CopyToRingtones(store, kPiece, u"", nullptr, true, false, &target));
    EXPECT_EQ(target, u"\\Windows\\Rings\\RT_Intro.mp3");
    EXPECT_FALSE(Files().Exists(kPiece));  // moved
    const std::string ringtone = Host(target);
    EXPECT_EQ(ReadHost(ringtone), ReadHost(Host(u"\\direct.mp3")));
    EXPECT_NEAR(DecodedSeconds(ringtone), 10.0, 2 * 1152.0 / 44100);

    std::u16string sound;
    uint32_t type = 0;
    EXPECT_TRUE(
        registry_.QueryString(RegRoot::CurrentUser, kRingtoneSoundKey, kSoundValue, &sound));
    EXPECT_TRUE(
        registry_.QueryDword(RegRoot::CurrentUser, kRingtoneSoundKey, kSoundTypeValue, &type));
    EXPECT_EQ(sound, target);
    EXPECT_EQ(type, SND_TYPE_FILE);
    EXPECT_EQ(ReadHost(Host(kSong)), song);
}

}  // namespace
}  // namespace melodeck::test
