// melodeck-skin-preview SKIN OUT.png [--view VIEW] [--landscape|--portrait]
//     [--display 0|1] [--language HEX] [--pressed] [--program-folder DIR]
// melodeck-skin-preview --all OUTDIR [--program-folder DIR]
//
// Renders one view of a skin with the program's own screens (title bar, browser panel,
// player screen, soft-key bar) filled with sample songs, on a headless screen, and saves
// it as a PNG: what the preview shows is what the program shows. VIEW is browser,
// music_player, browser_edit (the playlist editor), browser_check (the song selection),
// ringtone, message or menu (the toolkit's windows over the browser) (a main skin) or trimmer (a
// trimmer skin such as assets/Clipwright.xml). Needs no display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ScreenViews.h"
#include "TrimmerPreview.h"
#include "platform/canvas/Bitmap.h"
#include "platform/posix/ScratchFolder.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/ProgramShareFolder.h"

namespace {

constexpr const char* kUsage =
    "usage: melodeck-skin-preview SKIN OUT.png [--view "
    "browser|music_player|browser_edit|browser_check|ringtone|message|menu|trimmer]\n"
    "       [--landscape|--portrait] [--display 0|1] [--language HEX] [--pressed]\n"
    "       [--program-folder DIR]\n"
    "       melodeck-skin-preview --all OUTDIR [--program-folder DIR]\n"
    "         (every view of the three shipped skins)\n";

// Returns 2 so that callers can write `return UsageError(...)`; failures to read or write files
// end with 1 instead.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "melodeck-skin-preview: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Everything one picture depends on. main fills a single one from the command line, while
// RenderAll builds a fresh one per picture so that no setting carries over from the last.
struct Request {
    std::filesystem::path skinFile;
    std::string out;
    std::string view;
    // Beyond 0 the sign decides: positive is portrait, negative is landscape.
    int orientation = 0;  // 0: from the file name
    int displayMode = 1;
    unsigned language = 0x0409;
    bool pressed = false;
    std::string programFolder = melodeck::ProgramShareFolder();
};

// Draws one view and saves it, returning 0 on success, 1 when a file or folder fails, and 2 for a
// view name that is not known. Once the device is being configured, errors are kept in `status`
// instead of returning, and each later step runs only while it is still 0, so a failed render
// writes no picture.
int Render(Request request) {
    using namespace melodeck;
    const std::filesystem::path& skinFile = request.skinFile;
    if (!std::filesystem::is_regular_file(skinFile)) {
        std::fprintf(stderr, "melodeck-skin-preview: no such skin file: %s\n", skinFile.c_str());
        return 1;
    }
    const std::string name = skinFile.filename().string();
    // The file name alone tells the two kinds of skin apart, and the match is case-sensitive. It
    // only picks the default view: an explicit --view wins.
    const bool trimmerSkin = name.find("Clipwright") != std::string::npos;
    std::string view = request.view;
    if (view.empty()) view = trimmerSkin ? "trimmer" : "browser";
    int orientation = request.orientation;
    // "mmr_skin.xml" contains "mmr" and becomes landscape; "mm_skin.xml" and "Clipwright.xml" do
    // not and become portrait. Giving --landscape or --portrait skips this test.
    if (orientation == 0) orientation = name.find("mmr") != std::string::npos ? -1 : 1;
    const bool landscape = orientation < 0;

    // A throw-away device: the skin's folder as "\Skin", the program folder for the
    // absolute image paths of the trimmer skin.
    const posix::ScratchFolder scratch("melodeck-skin-preview");
    // Checked before anything else touches the folder, while errno can still hold the reason for
    // the failure.
    if (!scratch.valid()) {
        std::fprintf(stderr, "melodeck-skin-preview: cannot make a scratch folder: %s\n",
                     std::strerror(errno));
        return 1;
    }
    const std::string& root = scratch.path();
    DeviceLayoutOptions options;
    options.deviceRoot = root;
    options.cardsDirs = {root + "/cards"};
    // The skin's parent folder must be a real path here, which is why main makes the skin path
    // absolute before it calls Render.
    options.mounts = {{u"\\Program Files\\Melodeck", request.programFolder},
                      {u"\\Skin", skinFile.parent_path().string()}};
    std::string error;
    int status = 0;
    DeviceFileSystem files;
    if (!files.Configure(options, &error)) {
        std::fprintf(stderr, "melodeck-skin-preview: %s\n", error.c_str());
        status = 1;
    }
    // Goes through the "\Skin" mount above, so "/tmp/a/mm_skin.xml" is opened as
    // "\Skin\mm_skin.xml" and images beside the skin can be reached in the same folder.
    const std::u16string devicePath = u"\\Skin\\" + text::FromUtf8(name);
    Bitmap shot;
    if (status == 0) {
        const auto language = static_cast<uint16_t>(request.language);
        // The trimmer has a renderer of its own; any other name goes to RenderMainView, which also
        // decides whether the name is known. The display mode is passed to the main views alone,
        // and the pressed state to the trimmer alone.
        if (view == "trimmer") {
            if (!preview::RenderTrimmer(files, devicePath, language, request.pressed, landscape,
                                        &shot)) {
                std::fprintf(stderr, "melodeck-skin-preview: cannot read the trimmer skin %s\n",
                             skinFile.c_str());
                status = 1;
            }
        } else {
            switch (preview::RenderMainView(files, devicePath, language, text::FromUtf8(view),
                                            request.displayMode, landscape, &shot)) {
                case preview::ViewResult::Ok:
                    break;
                case preview::ViewResult::BadSkin:
                    std::fprintf(stderr, "melodeck-skin-preview: cannot read the skin %s\n",
                                 skinFile.c_str());
                    status = 1;
                    break;
                // A wrong view name is a mistake on the command line, hence 2 as in UsageError,
                // whereas an unreadable skin gives 1.
                case preview::ViewResult::UnknownView:
                    std::fprintf(stderr, "melodeck-skin-preview: unknown view %s\n", view.c_str());
                    status = 2;
                    break;
            }
        }
    }
    // The order of the test matters: SavePng must not run after a failure, when `shot` may hold no
    // picture.
    if (status == 0 && !shot.SavePng(request.out)) {
        std::fprintf(stderr, "melodeck-skin-preview: cannot write %s\n", request.out.c_str());
        status = 1;
    }
    return status;
}

// Every view of the three shipped skins into `folder`.
int RenderAll(const std::filesystem::path& folder, const std::string& programFolder) {
    // An error here is not reported at once; a folder that could not be made shows up when Render
    // fails to save into it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path assets = programFolder;
    // Results are or-ed together, so one failure makes the final status nonzero while the
    // remaining pictures are still attempted.
    int status = 0;
    for (const char* skin : {"mm_skin", "mmr_skin"}) {
        for (const char* view : {"browser", "music_player", "browser_edit", "browser_check",
                                 "ringtone", "message", "menu"}) {
            // Display mode 0 is drawn for music_player alone. That makes 7 + 1 = 8 pictures per
            // main skin, 16 for both, and 18 with the two trimmer pictures below.
            for (int mode : {1, 0}) {
                if (mode == 0 && std::string(view) != "music_player") continue;
                Request r;
                r.skinFile = assets / (std::string(skin) + ".xml");
                r.view = view;
                r.displayMode = mode;
                r.programFolder = programFolder;
                // Mode 0 needs its own suffix or it would overwrite the mode 1 picture:
                // "mm_skin-music_player.png" and "mm_skin-music_player-mode0.png".
                r.out = (folder /
                         (std::string(skin) + "-" + view + (mode == 0 ? "-mode0" : "") + ".png"))
                            .string();
                status |= Render(r);
                if (status == 0) std::printf("%s\n", r.out.c_str());
            }
        }
    }
    // The orientation is set explicitly because the file name would give portrait both times. The
    // view stays empty, so Render picks "trimmer" from the name.
    for (int orientation : {1, -1}) {
        Request r;
        r.skinFile = assets / "Clipwright.xml";
        r.orientation = orientation;
        // The landscape picture doubles as the sample of the pressed forward key, so both key
        // states are covered by two pictures.
        r.pressed = orientation < 0;
        r.programFolder = programFolder;
        r.out =
            (folder / (orientation > 0 ? "Clipwright-portrait.png" : "Clipwright-landscape.png"))
                .string();
        status |= Render(r);
        if (status == 0) std::printf("%s\n", r.out.c_str());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for before the argument count is checked, so a lone --help works, and it wins
    // wherever it stands on the line.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // Both forms need two leading arguments: SKIN and OUT.png, or --all and OUTDIR. Options are
    // read from the third on.
    if (argc < 3) return UsageError(argc < 2 ? "SKIN and OUT.png are needed" : "OUT.png is needed");
    const bool all = std::strcmp(argv[1], "--all") == 0;
    Request request;
    // A bare "mm_skin.xml" has an empty parent path; the absolute form gives Render a folder to
    // mount.
    if (!all) request.skinFile = std::filesystem::absolute(argv[1]);
    request.out = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const bool takesValue = arg == "--view" || arg == "--display" || arg == "--language" ||
                                arg == "--program-folder";
        // This check is what allows the branches below to use argv[++i] without testing the bounds
        // again. A new option with a value has to be added to `takesValue` too.
        if (takesValue && !hasValue) return UsageError(arg + " needs a value");
        if (arg == "--view") {
            request.view = argv[++i];
        } else if (arg == "--landscape") {
            request.orientation = -1;
        } else if (arg == "--portrait") {
            request.orientation = 1;
        } else if (arg == "--display") {
            const std::string mode = argv[++i];
            if (mode != "0" && mode != "1")
                return UsageError("--display takes 0 or 1, not " + mode);
            request.displayMode = mode == "1";
        } else if (arg == "--language") {
            char* end = nullptr;
            request.language = static_cast<unsigned>(std::strtoul(argv[++i], &end, 16));
            // The whole word must be hexadecimal: "409" and "0x409" both give 0x409, while "40x"
            // stops at the x and is refused. An empty word needs its own test, since `end` then
            // also points at the terminator.
            if (*argv[i] == 0 || *end != 0) {
                return UsageError(std::string("--language takes a hex number, not ") + argv[i]);
            }
        } else if (arg == "--pressed") {
            request.pressed = true;
        } else if (arg == "--program-folder") {
            request.programFolder = argv[++i];
        } else {
            return UsageError("unknown argument " + arg);
        }
    }
    // With --all, `out` holds the output folder, and of the options just the program folder is
    // handed on.
    if (all) return RenderAll(request.out, request.programFolder);
    return Render(request);
}
