// What the ringtone screen and the trim dialog show, in both skins (portrait and
// landscape): every text in its place, the slider with the song's waveform. With
// MELODECK_SCREENSHOT_DIR set, the screens are saved there as PNG files to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "TrimDialogFixture.h"
#include "platform/canvas/Bitmap.h"
#include "platform/vfs/FileReplacement.h"
#include "ringtone/dialog/TrimDialogMessages.h"
#include "ringtone/dialog/WaveformCache.h"
#include "ringtone/screen/RingtoneScreen.h"
#include "ringtone/skin/CBmpSlider.h"
#include "screens/ScreenSkinHolder.h"

namespace melodeck::test {
namespace {

// Adds saving and colour counting to the trim dialog fixture. Both tests loop over the two
// orientations and build the skin-dependent objects anew in each pass.
class RingtoneScreensLookTest : public TrimDialogTestBase {
  protected:
    void Save(const std::string& name) {
        // getenv returns null for an unset variable, so the pointer is tested before its first
        // character. Unset or empty means nothing is saved, and the checks still run.
        const char* dir = std::getenv("MELODECK_SCREENSHOT_DIR");
        if (dir && *dir) system_.SaveScreen(std::string(dir) + "/" + name + ".png");
    }
    // How many distinct colours a rectangle of the screen has (a blank area has one).
    static int Colours(const Bitmap& screen, const Rect& r) {
        // Samples every second pixel in both directions, with right and bottom excluded, so the
        // count is a lower bound on the real number of colours.
        std::set<Colour> seen;
        for (int y = r.top; y < r.bottom; y += 2) {
            for (int x = r.left; x < r.right; x += 2) seen.insert(screen.GetPixel(x, y));
        }
        return static_cast<int>(seen.size());
    }
};

TEST_F(RingtoneScreensLookTest, RingtoneScreenInBothSkins) {
    ASSERT_TRUE(FileReplacement::WriteWhole(Files(), kSong, "song"));
    for (bool landscape : {false, true}) {
        // Turns only on a mismatch, so the loop works whichever way the device starts.
        if (landscape != system_.IsLandscape()) system_.Turn();
        // Declared before the screen, which gets a pointer to it through the services, so the skin
        // is destroyed after the screen.
        ScreenSkinHolder skin(files_);
        ASSERT_TRUE(skin.LoadSkin(SkinPathFor(Files().ProgramFolder(), landscape)));
        RingtoneScreenServices services;
        services.trim = Services();
        services.skin = &skin;
        services.dataFolder = u"\\Application Data\\Velmor\\Melodeck\\";
        RingtoneScreen screen(services, kSong, 215);
        ASSERT_TRUE(screen.Create(0));
        Settle();
        system_.UpdateAll();
        Save(landscape ? "ringtone_screen_landscape" : "ringtone_screen_portrait");
        const Bitmap shot = system_.CaptureScreen();
        const Size size = shot.GetSize();
        // The name, the length, the two options and the hints all draw something.
        for (int band = 0; band < 5; ++band) {
            // Multiplying before dividing lets neighbouring bands share their edge. With a height
            // of 320, band 0 is 0..45 and band 4 is 182..228; the last two sevenths are not
            // checked.
            const Rect r{0, size.height * band / 7, size.width, size.height * (band + 1) / 7};
            EXPECT_GT(Colours(shot, r), 4) << "band " << band << (landscape ? " landscape" : "");
        }
    }
}

TEST_F(RingtoneScreensLookTest, TrimDialogWithTheWaveformInBothSkins) {
    // Stands outside the loop because both dialogs point to this one cache. The lambda replaces
    // real decoding with fixed levels.
    WaveformCache waveforms(Files(), clock_,
                            [](std::u16string_view, int buckets, std::vector<uint8_t>* levels,
                               const std::atomic<bool>*) {
                                levels->resize(static_cast<std::size_t>(buckets));
                                for (int i = 0; i < buckets; ++i) {
                                    // With 9 buckets, 4 and 5 are loud. Levels reach at most 200 +
                                    // 49 = 249, which still fits a uint8_t.
                                    const bool chorus = i > buckets / 3 && i < 2 * buckets / 3;
                                    (*levels)[static_cast<std::size_t>(i)] =
                                        static_cast<uint8_t>((chorus ? 200 : 60) + (i * 37) % 50);
                                }
                                return true;
                            });
    for (bool landscape : {false, true}) {
        if (landscape != system_.IsLandscape()) system_.Turn();
        TrimDialogServices services = Services();
        services.waveforms = &waveforms;
        duration_ = 215;
        int length = 0;
        CTrimDialog dialog(services, kSong, kPiece, 50, &length);
        ASSERT_TRUE(dialog.Create(0));
        Settle();
        // Sleeps at most 400 times 5 ms, pumping messages in between so that posted work can reach
        // the dialog. The assertion after the loop tells a timeout from success.
        for (int t = 0; t < 2000 && !dialog.Slider()->HasWaveform(); t += 5) {
            system_.PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(dialog.Slider()->HasWaveform());
        dialog.Slider()->SetMarkOut(70);
        dialog.Slider()->SetMarkIn(40);
        // Set last, because a position outside the selection is refused and moving a mark can
        // reset it. 52 lies between 40 and 70.
        dialog.Slider()->SetCurrent(52);
        Settle();
        system_.UpdateAll();
        Save(landscape ? "trim_dialog_landscape" : "trim_dialog_portrait");
        // The label shows the length of the selection, 70 - 40 = 30 seconds, not the song's 215.
        EXPECT_EQ(dialog.TextOf(TRIM_ID_LENGTH), u"00:30");
    }
}

}  // namespace
}  // namespace melodeck::test
