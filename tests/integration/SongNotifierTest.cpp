// The song notifications: when the song changes with the window not focused, with its
// cover when it comes in time or in a replacing notification when it comes late.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingHost.h"
#include "integration/SongNotifier.h"
#include "playback/SongInfoProvider.h"

namespace melodeck {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class RecordingSink : public NotificationSink {
  public:
    void Show(const Notification& notification) override { shown.push_back(notification); }
    std::vector<Notification> shown;
};

// Songs "\Music\<x>.mp3" are "Title <x>" by "Artist" on "Album"; "\Music\untagged.mp3"
// is not in the library.
class Tags : public SongInfoProvider {
  public:
    int GetSongInfo(std::u16string_view path, SongInfo* info) override {
        info->Clear();
        if (path.find(u"untagged") != std::u16string_view::npos) return 0;
        info->title = u"Title " + std::u16string(path.substr(7, 1));
        info->artist = u"Artist";
        info->album = u"Album";
        return 1;
    }
};

std::u16string Song(char name) {
    return std::u16string(u"\\Music\\") + static_cast<char16_t>(name) + u".mp3";
}

// One step: 'f' the window is focused, 'u' it is not, 's' the song changes (cover on
// its way), 'n' the song changes (no cover to come), 'c' its cover is known with the
// given picture, 'w' the cover wait is over, '0'/'1' the setting off/on.
struct Step {
    char what;
    char song = 0;
    const char* art = "";
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> shown;  // "Title x|picture"
};

class SongNotifierTest : public ::testing::TestWithParam<Case> {};

TEST_P(SongNotifierTest, ShowsWhatTheStepsCallFor) {
    RecordingSink sink;
    test::RecordingHost timers;
    Tags tags;
    SongNotifier notifier(sink, timers, tags);
    for (const Step& step : GetParam().steps) {
        switch (step.what) {
            case 'f':
            case 'u':
                notifier.SetFocused(step.what == 'f');
                break;
            case 's':
            case 'n':
                notifier.OnSong(Song(step.song), step.what == 's');
                break;
            case 'c':
                notifier.OnCover(Song(step.song), step.art);
                break;
            case 'w':
                notifier.OnCoverWaitOver();
                break;
            default:
                notifier.SetEnabled(step.what == '1');
        }
    }
    std::vector<std::string> shown;
    for (const Notification& n : sink.shown) shown.push_back(n.summary + "|" + n.imagePath);
    EXPECT_THAT(shown, ElementsAreArray(GetParam().shown));
}

const Case kCases[] = {
    {"UnfocusedWithItsCover",
     {{'s', 'a'}, {'c', 'a', "/a.jpg"}, {'u'}, {'s', 'b'}, {'c', 'b', "/b.jpg"}},
     {"Title b|/b.jpg"}},
    {"FocusedNone", {{'s', 'a'}, {'s', 'b'}, {'c', 'b', "/b.jpg"}, {'w'}}, {}},
    {"FirstSongAtStartNone", {{'u'}, {'s', 'a'}, {'c', 'a', "/a.jpg"}, {'w'}}, {}},
    {"SameSongOnce",
     {{'s', 'a'}, {'u'}, {'s', 'b'}, {'c', 'b', "/b.jpg"}, {'s', 'b'}, {'c', 'b', "/b.jpg"}},
     {"Title b|/b.jpg"}},
    {"EverySongAfterAnother",
     {{'s', 'a'}, {'u'}, {'n', 'b'}, {'n', 'a'}, {'n', 'b'}},
     {"Title b|", "Title a|", "Title b|"}},
    {"LateCoverReplacesTheOneWithout",
     {{'s', 'a'}, {'u'}, {'s', 'b'}, {'w'}, {'c', 'b', "/b.jpg"}},
     {"Title b|", "Title b|/b.jpg"}},
    {"LateCoverWithoutPictureNotAgain",
     {{'s', 'a'}, {'u'}, {'s', 'b'}, {'w'}, {'c', 'b', ""}},
     {"Title b|"}},
    {"CoverOfTheSongBeforeIgnored",
     {{'s', 'a'}, {'u'}, {'s', 'b'}, {'c', 'a', "/a.jpg"}, {'w'}},
     {"Title b|"}},
    {"WithoutCoverToComeAtOnce", {{'s', 'a'}, {'u'}, {'n', 'b'}}, {"Title b|"}},
    {"SettingOff", {{'0'}, {'s', 'a'}, {'u'}, {'s', 'b'}, {'c', 'b', "/b.jpg"}, {'w'}}, {}},
    {"OffWhileWaiting", {{'s', 'a'}, {'u'}, {'s', 'b'}, {'0'}, {'c', 'b', "/b.jpg"}, {'w'}}, {}},
    {"OnAgain", {{'0'}, {'s', 'a'}, {'u'}, {'n', 'b'}, {'1'}, {'n', 'a'}}, {"Title a|"}},
    {"FocusedAgainBeforeTheCover",
     {{'s', 'a'}, {'u'}, {'s', 'b'}, {'f'}, {'c', 'b', "/b.jpg"}, {'w'}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Steps, SongNotifierTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SongNotifierTexts, TitleOverArtistAndAlbumElseTheFileName) {
    RecordingSink sink;
    test::RecordingHost timers;
    Tags tags;
    SongNotifier notifier(sink, timers, tags);
    notifier.OnSong(Song('a'), false);
    notifier.SetFocused(false);
    notifier.OnSong(Song('b'), true);
    notifier.OnCover(Song('b'), "/b.jpg");
    notifier.OnSong(u"\\Music\\untagged.mp3", false);
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0], (Notification{"Title b", "Artist\nAlbum", "/b.jpg"}));
    EXPECT_EQ(sink.shown[1], (Notification{"untagged.mp3", "", ""}));
    // The cover's wait was a timer, stopped when the cover came.
    EXPECT_THAT(timers.Take(), ElementsAre("timer 4111 400", "kill 4111"));
}

}  // namespace
}  // namespace melodeck
