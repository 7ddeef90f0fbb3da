#pragma once
// The storage cards the library tracks: up to three slots, each with the card's folder
// name, its state and its song table. A slot, once filled, keeps its name and table
// for the life of the set (a card that returns gets its old slot back); a fourth card
// is not tracked.
//
// States: 0 absent (seen before, gone; its table disabled), 1 present and scanned,
// 2 present and waiting for a scan, 4 not yet seen in the running refresh.
// A path lies on a present card when it starts with "\" + name + "\" (exact).
//
// Threads: Refresh and StopAll run on the main thread; the worker reads states,
// names and tables and moves a state from 2 to 1. Slots are published through count_
// (release/acquire) and never change afterwards; states are atomics.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/LibraryConfig.h"
#include "library/SongInfoReader.h"
#include "library/SongTable.h"

namespace melodeck {

namespace propdb {
class PropVolume;
}
class DeviceFileSystem;

enum CardState : int {
    CARD_ABSENT = 0,
    CARD_SCANNED = 1,
    CARD_WAITING = 2,
    CARD_UNSEEN = 4,
};

class StorageCardSet {
  public:
    static constexpr int kMaxCards = 3;

    struct RefreshResult {
        bool anyWaiting = false;
        bool anyGone = false;  // a card present before this refresh is gone now
        std::vector<std::u16string> presentNames;
    };

    // None of the pointers is owned; `files` must outlive the set.
    StorageCardSet(const DeviceFileSystem& files, propdb::PropVolume* volume,
                   SongInfoReader* reader, const LibraryConfig* config);
    ~StorageCardSet();
    StorageCardSet(const StorageCardSet&) = delete;
    StorageCardSet& operator=(const StorageCardSet&) = delete;

    // The card refresh over the given folder names (in enumeration order).
    RefreshResult Refresh(const std::vector<std::u16string>& names);
    // The same over the cards the device file system lists now.
    RefreshResult Refresh();

    int Count() const { return count_.load(std::memory_order_acquire); }
    int State(int slot) const;
    const std::u16string& Name(int slot) const;
    SongTable* Table(int slot) const;
    bool IsPresent(int slot) const;
    // 2 -> 1 after a scan; false when the card went meanwhile.
    bool MarkScanned(int slot);
    // 1 -> 2 for every present card (main thread): each is scanned again. True when a
    // card waits for a scan.
    bool RescanPresent();
    int FirstWaiting() const;

    bool IsPresentCardRoot(std::u16string_view path) const;
    bool IsOnPresentCard(std::u16string_view path) const;
    // The table of the present card the path lies on, or null.
    SongTable* TableFor(std::u16string_view path) const;
    std::vector<SongTable*> PresentTables() const;
    // Disables every card table (stop).
    void DisableAll();
    // False when a card's cache could not be written.
    [[nodiscard]] bool SaveCaches();

  private:
    struct Slot {
        std::u16string name;
        std::atomic<int> state{CARD_ABSENT};
        std::unique_ptr<SongTable> table;
    };

    const DeviceFileSystem& files_;
    propdb::PropVolume* volume_;
    SongInfoReader* reader_;
    const LibraryConfig* config_;
    std::array<Slot, kMaxCards> slots_;
    std::atomic<int> count_{0};
};

}  // namespace melodeck
