/*
 * Renders one named view of a skin into a bitmap by running the real screen classes against sample
 * content. RenderMainView checks the view name, loads the skin, builds a headless PreviewScreen,
 * applies the skin's theme and hands over to one helper per kind of view. A helper fills its
 * screen, sets the soft keys where the view uses them, captures while its window still exists, and
 * then takes the window down. The theme has to be set before the helpers run, because the soft-key
 * bar picks it up when it is created.
 */
#include "ScreenViews.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "PreviewSamples.h"
#include "PreviewScreen.h"
#include "containers/KeyedList.h"
#include "containers/StringList.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/mixer/NullMixer.h"
#include "platform/process/ProcessStarter.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Messages.h"
#include "platform/window/PopupMenu.h"
#include "playback/PlaybackController.h"
#include "playback/SongInfoProvider.h"
#include "ringtone/screen/RingtoneScreen.h"
#include "screens/BrowserPanel.h"
#include "screens/PlayerScreen.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/SkinToolkitTheme.h"
#include "screens/TitleBar.h"
#include "settings/Settings.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck::preview {
namespace {

// Stands in for tag reading: the sample files hold a single byte, so their titles and artists have
// to come from Songs(). Paths are matched exactly. An unknown path returns 0 and leaves *info
// untouched.
class SampleSongs final : public SongInfoProvider {
  public:
    int GetSongInfo(std::u16string_view path, SongInfo* info) override {
        for (const SampleSong& song : Songs()) {
            if (song.path != path) continue;
            info->Clear();
            info->title = song.title;
            info->artist = song.artist;
            info->album = song.album;
            info->genre = song.genre;
            return 1;
        }
        return 0;
    }
};

// The sample songs as (empty) files, so that the player may open them.
void WriteSampleFiles(const DeviceFileSystem& files) {
    for (const SampleSong& song : Songs()) {
        std::string host;
        // A song whose device path has no host path is skipped, and the others are still written.
        if (!files.ToHostPath(song.path, &host)) continue;
        // Opening the stream truncates, so whatever stood at that host path is replaced by the one
        // byte. The stream creates no folders, so the song's folder must exist already.
        std::ofstream(host) << "x";
    }
}

// Brings a real PlaybackController into the middle of the first sample song, using a fake media
// control, and then lets PlayerScreen draw that state. If the controller cannot create its player,
// *out stays as it was.
void RenderPlayer(const DeviceFileSystem& files, PreviewScreen& screen, Settings& settings,
                  ScreenSkinHolder& skins, int displayMode, Bitmap* out) {
    settings.SetDisplayMode(displayMode);
    settings.SetLoopMode(1);
    settings.SetTimeMode(1);
    settings.SetVolume(80);
    WriteSampleFiles(files);
    SampleSongs songs;
    // Borrowed pointer to the control that the factory below hands over to the controller. It is
    // null until the factory runs, so it may be used only after CreatePlayer has succeeded, and
    // only while the controller keeps that control.
    FakeMediaPlayerControl* fake = nullptr;
    PlaybackController controller(files, screen.System().GetClock(), [&fake] {
        auto control = std::make_unique<FakeMediaPlayerControl>();
        fake = control.get();
        return control;
    });
    controller.AttachSettings(&songs, &settings);
    if (!controller.CreatePlayer()) return;
    StringList queue;
    for (const SampleSong& song : Songs()) queue.Add(song.path);
    // The duration is registered under the song's path before playback starts, since the fake has
    // no real file to measure. With the position set below, the picture shows 64 of 215 seconds,
    // about 30 percent of the song.
    fake->SetDurationFor(Songs()[0].path, kSampleDuration);
    controller.SetQueue(&queue, false);
    controller.PlayIndex(0, true);
    fake->Pump();
    fake->SetPosition(kSamplePosition);

    PlayerScreen player;
    HostProcessStarter starter;  // nothing is started: the preview only draws
    player.Create(screen.System(), starter, &controller, &settings, &skins, screen.Main());
    screen.System().MoveWindow(player.Window(),
                               Rect{0, 0, screen.ScreenSize().width, screen.WorkHeight()});
    screen.SetSoftKeys(u"Library", u"Menu");
    player.Refresh(PLAYER_REFRESH_ALL);
    *out = screen.Capture();
    // The player screen was given a pointer to the controller, so it goes first, while the
    // controller is still attached.
    player.Destroy();
    controller.Detach();
}

// Mode 0 the browser, 1 the song selection, 3 the playlist editor; `capture` takes the
// picture (by default the screen as it is).
void RenderBrowser(PreviewScreen& screen, ScreenSkinHolder& skins, int mode, Bitmap* out,
                   const std::function<Bitmap()>& capture = nullptr) {
    // True for both the song selection and the playlist editor, which share the "Done" key and the
    // selected row 1. The plain browser selects row 2.
    const bool edit = mode != BROWSER_MODE_BROWSE;
    TitleBar title;
    title.Layout(skins);
    const int width = screen.ScreenSize().width;
    const std::u16string heading = mode == BROWSER_MODE_CHECK    ? u"Select songs"
                                   : mode == BROWSER_MODE_EDITOR ? u"Edit: Road Trip"
                                                                 : u"Artists";
    // The painter refers to this function's locals and the screen keeps it after the return, so a
    // later capture needs a new painter first.
    screen.SetPainter([&](Canvas& canvas) {
        title.Draw(canvas, width, heading, edit, edit ? -1 : 0);  // the library is busy
    });
    KeyedList rows;
    // Stays -1 when no sample row is playing, and then no mark is set. If several rows were
    // flagged, the last would win.
    int markIndex = -1;
    const std::vector<SampleRow> samples = mode == BROWSER_MODE_CHECK    ? CheckRows()
                                           : mode == BROWSER_MODE_EDITOR ? EditRows()
                                                                         : BrowserRows();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SampleRow& row = samples[i];
        rows.Add(row.text, row.path, row.flags);
        if (row.nowPlaying) markIndex = static_cast<int>(i);
    }
    BrowserPanel panel;
    panel.Create(screen.System(), screen.Main(), &skins, nullptr, nullptr);
    screen.System().MoveWindow(panel.Window(), Rect{0, title.Height(), width, screen.WorkHeight()});
    // The panel gets a pointer to the rows, which are declared before it and so outlive it.
    panel.SetItems(&rows, mode);
    if (markIndex >= 0)
        panel.SetNowPlayingMark(samples[static_cast<std::size_t>(markIndex)].path, markIndex);
    panel.Select(edit ? kEditSelection : kBrowserSelection);
    screen.SetSoftKeys(edit ? u"Done" : u"Now playing", u"Menu");
    *out = capture ? capture() : screen.Capture();
    panel.Destroy();
}

// The toolkit's windows over the browser: a message box and a context menu.
void RenderDialogs(PreviewScreen& screen, ScreenSkinHolder& skins, bool menu, Bitmap* out) {
    // Both branches pass RenderBrowser a capture callback, so the modal window opens over a
    // finished browser and is dismissed before the panel is destroyed.
    if (menu) {
        std::vector<MenuItem> items{{MenuItem::Kind::Command, 146, u"Edit", {}},
                                    {MenuItem::Kind::Separator, 0, u"", {}},
                                    {MenuItem::Kind::Command, 2010, u"New playlist", {}},
                                    {MenuItem::Kind::Command, 2011, u"Delete", {}},
                                    {MenuItem::Kind::Command, 2012, u"Rename", {}}};
        PopupMenu popup(items);
        // One greyed and one ticked item show those states beside the normal ones. The ids must
        // match entries in the list above. The menu's result is dropped, so no command runs.
        popup.EnableItem(2012, false);
        popup.CheckItem(146, true);
        RenderBrowser(screen, skins, BROWSER_MODE_BROWSE, out, [&] {
            return screen.CaptureDuring([&] {
                TrackPopupMenu(screen.System(), popup, screen.Main(), {96, 240}, TPM_RETURNCMD);
            });
        });
    } else {
        RenderBrowser(screen, skins, BROWSER_MODE_BROWSE, out, [&] {
            return screen.CaptureDuring([&] {
                MessageBox(screen.System(), screen.Main(), u"Delete the selected playlist?",
                           u"Delete playlist", MB_YESNO | MB_ICONQUESTION);
            });
        });
    }
}

// The ringtone maker's screen on the first sample song (30 seconds long).
void RenderRingtone(const DeviceFileSystem& files, PreviewScreen& screen, ScreenSkinHolder& skins,
                    Bitmap* out) {
    std::string error;
    // The path is fixed, so these texts do not follow the languageId given to RenderMainView,
    // which goes to the skin holder.
    const auto module =
        LanguageModule::FromFile(files, u"\\Program Files\\Melodeck\\lang\\0409.json", &error);
    WriteSampleFiles(files);
    Registry registry;  // nothing is read or written
    // The services hold plain pointers to the locals above, so those must be declared before the
    // screen that uses them.
    RingtoneScreenServices services;
    services.trim.system = &screen.System();
    services.trim.language = module.get();
    services.trim.registry = &registry;
    services.trim.files = &files;
    services.trim.createPlayer = [] { return std::make_unique<FakeMediaPlayerControl>(); };
    services.skin = &skins;
    services.dataFolder = u"\\Application Data\\Velmor\\Melodeck\\";
    RingtoneScreen ringtone(services, Songs()[0].path, 30);
    if (ringtone.Create(screen.Main())) *out = screen.Capture();
    ringtone.Close();
}

}  // namespace

ViewResult RenderMainView(const DeviceFileSystem& files, std::u16string_view skinPath,
                          uint16_t languageId, std::u16string_view view, int displayMode,
                          bool landscape, Bitmap* out) {
    // Checked before anything is built, so an unknown name is reported even if the skin is bad
    // too. A new view needs its name here and a branch below, or it ends up as the plain browser.
    if (view != u"browser" && view != u"browser_edit" && view != u"browser_check" &&
        view != u"music_player" && view != u"ringtone" && view != u"message" && view != u"menu") {
        return ViewResult::UnknownView;
    }
    auto holder = std::make_unique<ScreenSkinHolder>(files, languageId);
    // Ownership moves into the SkinChoice below. This pointer stays usable because the choice
    // outlives the screen and everything drawn on it.
    ScreenSkinHolder* skins = holder.get();
    Registry registry;  // the settings are neither loaded nor saved: nothing is read
    SoundEffects sound(std::make_unique<NullMixer>());
    StringTable strings;
    SkinChoice choice(files, std::move(holder));
    Settings settings(registry, files, strings, choice, sound);
    if (!skins->LoadSkin(std::u16string(skinPath))) return ViewResult::BadSkin;
    PreviewScreen screen(landscape);
    // A window that could not be created is reported as BadSkin too.
    if (!screen.IsReady()) return ViewResult::BadSkin;
    screen.System().SetTheme(ToolkitThemeFromSkin(*skins));
    if (view == u"music_player") {
        RenderPlayer(files, screen, settings, *skins, displayMode, out);
    } else if (view == u"message" || view == u"menu") {
        RenderDialogs(screen, *skins, view == u"menu", out);
    } else if (view == u"ringtone") {
        RenderRingtone(files, screen, *skins, out);
    } else {
        const int mode = view == u"browser_edit"    ? BROWSER_MODE_EDITOR
                         : view == u"browser_check" ? BROWSER_MODE_CHECK
                                                    : BROWSER_MODE_BROWSE;
        RenderBrowser(screen, *skins, mode, out);
    }
    return ViewResult::Ok;
}

}  // namespace melodeck::preview
