/*
 * Shows the library's songs with tick boxes and hands the chosen paths to the playlist editor.
 * Enter copies the library's rows into rows_ and passes that list on for display, OnCommand
 * changes the ticks in the copy or collects them, and Return leaves the view. SetTarget has to
 * come before Done, since without a target nothing is inserted.
 */
#include "shell/SongSelectionView.h"

#include <string>
#include <vector>

#include "librarymanager/LibraryManager.h"
#include "platform/window/Messages.h"
#include "screens/BrowserPanel.h"
#include "screens/PlaylistEditList.h"
#include "shell/EditViewSteps.h"
#include "shell/MainWindow.h"

namespace melodeck {
namespace {

constexpr EditViewLook kSelectionLook{132, 314, BROWSER_MODE_CHECK};

// The tick box of a row.
constexpr uint32_t kTickEmpty = 0x4;
constexpr uint32_t kTickDone = 0x8;
constexpr uint32_t kTickMask = 0xC;

}  // namespace

int SongSelectionView::Enter(int, intptr_t) {
    rows_.Clear();
    if (KeyedList* all = library_->AllSongsItems()) {
        for (const KeyedEntry& e : all->Snapshot()) {
            // Only the two tick bits are replaced: flags 0x9 become 0x5, so a song ticked in the
            // library's list starts unticked here.
            rows_.Add(e.key, e.value, (e.flags & ~kTickMask) | kTickEmpty);
        }
    }
    EnterEditLook(main_, strings_, kSelectionLook, &rows_);
    if (BrowserPanel* panel = main_->Browser()) {
        panel->SetFirstVisible(0);
        panel->Select(0);
    }
    return 1;
}

void SongSelectionView::Return() {
    LeaveEditView(main_, this, kEnterFromSelection);
}

int SongSelectionView::OnKeyDown(uint32_t key, intptr_t) {
    return CheckListKey(main_->Browser(), key, &keyWentDownHere_) ? 1 : 0;
}

int SongSelectionView::OnKeyUp(uint32_t key, intptr_t data) {
    if (key == VK_ESCAPE) {
        // An Escape whose key-down was not seen here is swallowed without leaving the view.
        if (keyWentDownHere_) {
            keyWentDownHere_ = false;
            Return();
        }
        return 1;
    }
    return WorkView::OnKeyUp(key, data);
}

int SongSelectionView::OnCommand(uint32_t id, uint32_t) {
    const std::size_t n = rows_.Count();
    uint32_t flags = 0;
    switch (id) {
        case IDOK: {
            std::vector<std::u16string> paths;
            KeyedEntry e;
            for (std::size_t i = 0; rows_.GetEntry(i, &e); ++i) {
                // Rows without a value have no path to insert and are left out; the rest keep
                // their list order.
                if ((e.flags & kTickDone) && e.value) paths.push_back(*e.value);
            }
            if (target_) target_->Insert(position_, paths);
            Return();
            return 1;
        }
        case IDCANCEL:
            Return();
            return 1;
        case kCmdMarkAll:
        case kCmdUnmarkAll:
        case kCmdFlipMarks:
            for (std::size_t i = 0; i < n && rows_.Get(i, nullptr, nullptr, &flags); ++i) {
                // Flipping swaps the two bits: 0x4 ^ 0xC is 0x8, and 0x8 ^ 0xC is 0x4.
                const uint32_t tick = id == kCmdMarkAll     ? kTickDone
                                      : id == kCmdUnmarkAll ? kTickEmpty
                                                            : (flags & kTickMask) ^ kTickMask;
                rows_.SetFlags(i, std::nullopt, (flags & ~kTickMask) | tick);
            }
            if (BrowserPanel* panel = main_->Browser()) panel->Invalidate();
            return 1;
        default:
            return 0;
    }
}

}  // namespace melodeck
