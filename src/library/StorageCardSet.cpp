/*
 * Matches the folder names of mounted cards against a small fixed array of slots and answers which
 * song table serves a card or a path. A refresh marks the filled slots unseen, sets those whose
 * names turn up to waiting, and turns the rest absent with their tables disabled. A scanner then
 * takes a waiting slot, runs its table's scan and marks it scanned. Path lookups go through the
 * same slot states, so an absent card's table is kept but not found by path.
 */
#include "library/StorageCardSet.h"

#include "library/FolderClassifier.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

StorageCardSet::StorageCardSet(const DeviceFileSystem& files, propdb::PropVolume* volume,
                               SongInfoReader* reader, const LibraryConfig* config)
    : files_(files), volume_(volume), reader_(reader), config_(config) {}

StorageCardSet::~StorageCardSet() = default;

StorageCardSet::RefreshResult StorageCardSet::Refresh() {
    std::vector<std::u16string> names;
    for (const StorageCard& card : files_.Cards()) names.push_back(card.name);
    return Refresh(names);
}

StorageCardSet::RefreshResult StorageCardSet::Refresh(const std::vector<std::u16string>& names) {
    RefreshResult result;
    const int count = Count();
    bool wasPresent[kMaxCards] = {};
    for (int i = 0; i < count; ++i) {
        // Read before the store below overwrites the state; anyGone needs the old answer.
        wasPresent[i] = IsPresent(i);
        slots_[static_cast<std::size_t>(i)].state.store(CARD_UNSEEN);
    }
    for (const std::u16string& name : names) {
        // An empty name would make Open choose the device table.
        if (name.empty()) continue;
        int known = -1;
        // Count() is read afresh, so a name listed twice finds the slot its first occurrence
        // filled.
        for (int i = 0; i < Count(); ++i) {
            if (slots_[static_cast<std::size_t>(i)].name == name) known = i;
        }
        if (known >= 0) {
            Slot& slot = slots_[static_cast<std::size_t>(known)];
            // A card scanned earlier goes 1, 4, 2 here, so each refresh that finds it asks for a
            // new scan. A repeated name finds 2 and changes nothing.
            if (slot.state.load() == CARD_UNSEEN) {
                // Enabled before the state says waiting, so that whoever picks the slot up finds
                // the table alive.
                slot.table->Enable(true);
                slot.state.store(CARD_WAITING);
            }
            continue;
        }
        const int n = Count();
        // Goes on rather than stopping, as later names may belong to known slots.
        if (n >= kMaxCards) continue;  // a fourth card is not tracked
        auto table = std::make_unique<SongTable>(files_, volume_, reader_, config_, nullptr);
        // On failure the count stays as it is, so the next refresh tries the name again.
        if (!table->Open(name)) continue;
        Slot& slot = slots_[static_cast<std::size_t>(n)];
        slot.name = name;
        slot.table = std::move(table);
        slot.state.store(CARD_WAITING);
        // Stored last: the release makes the name and table visible to a reader that sees the new
        // count.
        count_.store(n + 1, std::memory_order_release);
    }
    for (int i = 0; i < Count(); ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.state.load() == CARD_UNSEEN) {
            slot.table->Enable(false);
            slot.state.store(CARD_ABSENT);
            // A card already absent before this refresh passes here again without setting anyGone.
            if (i < count && wasPresent[i]) result.anyGone = true;
        }
        if (slot.state.load() == CARD_WAITING) result.anyWaiting = true;
        if (IsPresent(i)) result.presentNames.push_back(slot.name);
    }
    return result;
}

int StorageCardSet::State(int slot) const {
    return slot >= 0 && slot < Count() ? slots_[static_cast<std::size_t>(slot)].state.load()
                                       : CARD_ABSENT;
}

const std::u16string& StorageCardSet::Name(int slot) const {
    static const std::u16string kNone;
    return slot >= 0 && slot < Count() ? slots_[static_cast<std::size_t>(slot)].name : kNone;
}

SongTable* StorageCardSet::Table(int slot) const {
    return slot >= 0 && slot < Count() ? slots_[static_cast<std::size_t>(slot)].table.get()
                                       : nullptr;
}

bool StorageCardSet::IsPresent(int slot) const {
    const int s = State(slot);
    return s == CARD_SCANNED || s == CARD_WAITING;
}

bool StorageCardSet::MarkScanned(int slot) {
    if (slot < 0 || slot >= Count()) return false;
    int expected = CARD_WAITING;
    return slots_[static_cast<std::size_t>(slot)].state.compare_exchange_strong(expected,
                                                                                CARD_SCANNED);
}

bool StorageCardSet::RescanPresent() {
    bool any = false;
    for (int i = 0; i < Count(); ++i) {
        // Set anew for each slot, because a failed exchange overwrites it with the state found.
        int expected = CARD_SCANNED;
        slots_[static_cast<std::size_t>(i)].state.compare_exchange_strong(expected, CARD_WAITING);
        any = any || State(i) == CARD_WAITING;
    }
    return any;
}

int StorageCardSet::FirstWaiting() const {
    for (int i = 0; i < Count(); ++i) {
        if (State(i) == CARD_WAITING) return i;
    }
    return -1;
}

bool StorageCardSet::IsPresentCardRoot(std::u16string_view path) const {
    // A lone "\" has no name to compare. With a card "Card", "\Card" matches and "\Card\Music"
    // does not.
    if (path.size() < 2 || path[0] != u'\\') return false;
    for (int i = 0; i < Count(); ++i) {
        if (IsPresent(i) && path.substr(1) == Name(i)) return true;
    }
    return false;
}

bool StorageCardSet::IsOnPresentCard(std::u16string_view path) const {
    return TableFor(path) != nullptr;
}

SongTable* StorageCardSet::TableFor(std::u16string_view path) const {
    for (int i = 0; i < Count(); ++i) {
        if (IsPresent(i) && IsBelow(path, u"\\" + Name(i))) return Table(i);
    }
    return nullptr;
}

std::vector<SongTable*> StorageCardSet::PresentTables() const {
    std::vector<SongTable*> out;
    for (int i = 0; i < Count(); ++i) {
        if (IsPresent(i)) out.push_back(Table(i));
    }
    return out;
}

void StorageCardSet::DisableAll() {
    // States stay as they are; a later refresh enables the tables of the cards it finds.
    for (int i = 0; i < Count(); ++i) Table(i)->Enable(false);
}

bool StorageCardSet::SaveCaches() {
    bool all = true;
    for (int i = 0; i < Count(); ++i) {
        if (!Table(i)->SaveCache()) all = false;
    }
    return all;
}

}  // namespace melodeck
