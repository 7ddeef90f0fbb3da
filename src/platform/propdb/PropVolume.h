#pragma once
// The property database: one volume file holding named databases of wide-string
// properties with sort orders, read and written through cursors.
//
// On SQLite: the volume is one SQLite file in WAL mode; a database is a table
// ("d<id>", its name kept in a catalog table so that no name ever reaches SQL text), a
// property a TEXT column, a sort order an index over its keys in binary order (the
// unique flag makes it a UNIQUE index), and the record stamp a TEXT column "stamp"
// (added to the tables of older volumes when they are first used). Texts are stored as UTF-8 and
// compare as stored. Writes are batched into transactions of up to BatchLimit() writes; Flush and
// Unmount commit them. A crash loses at most the open batch, never the volume.
//
// Mount creates a missing file. A file that is not a sound SQLite database (damaged,
// or some other file) is renamed to "<file>.damaged" (or ".damaged.1", ".2", ... when
// earlier copies are there, up to 100) and a new volume is created in its place: the
// library is derived from the files on the storage and is rebuilt by the next scan.
// A file that cannot be written fails to mount ("read only") rather than failing
// every write later.
//
// MountStored opens a stored volume that cannot be written, for reading only.
//
// One mount at a time owns a volume: Mount holds the flock of "<file>.lock" until
// Unmount, and waits up to `waitMs` for another owner (another process, or another
// volume object) to let go; then it fails ("in use by another process"). Two scanners
// never write one library at once.
//
// Threads: any thread. One mutex of the volume (the volume-wide critical section)
// guards the connection, the catalog cache and the batch; every operation of the
// volume and of its cursors takes it for the duration of one call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/propdb/PropTypes.h"

namespace melodeck::propdb {

class PropCursor;
struct VolumeState;

class PropVolume {
  public:
    static constexpr std::size_t kDefaultBatchLimit = 2000;

    PropVolume();
    ~PropVolume();  // unmounts
    PropVolume(const PropVolume&) = delete;
    PropVolume& operator=(const PropVolume&) = delete;

    static constexpr int kMountWaitMs = 5000;

    bool Mount(const std::string& hostPath, std::string* error, int waitMs = kMountWaitMs);
    // Mounts an existing volume for reading only, for when Mount cannot write it (a
    // full disk, a read-only folder): its databases and cursors read as stored, every
    // write fails. A volume whose lock file cannot be made there is mounted without
    // it (no one can write that volume either); one owned by another mount is refused.
    bool MountStored(const std::string& hostPath, std::string* error);
    bool IsReadOnly() const;
    // Commits pending writes, then closes. Cursors still open fail from then on.
    void Unmount();
    bool IsMounted() const;

    bool DatabaseExists(std::u16string_view name) const;
    bool CreateDatabase(std::u16string_view name, uint32_t type,
                        const std::vector<PropertyDesc>& properties,
                        const std::vector<SortOrderDesc>& sortOrders);
    // Gives a database made with fewer properties those of `properties` it lacks (after
    // its own; empty in every record) and, in the same transaction, empties every
    // record's stamp: no record describes a whole version of its source any more. False
    // when the database does not exist or a property cannot be added (nothing changes).
    bool AddProperties(std::u16string_view name, const std::vector<PropertyDesc>& properties);
    // The properties and sort orders of a database (empty when it does not exist).
    std::vector<PropertyDesc> Properties(std::u16string_view name) const;
    std::vector<SortOrderDesc> SortOrders(std::u16string_view name) const;
    // A cursor in the given sort order; a number past the database's sort orders
    // means no order (record order). Null when the database does not exist.
    // `sequential` is a hint only.
    std::unique_ptr<PropCursor> OpenCursor(std::u16string_view name, int sortOrder,
                                           bool sequential = false);

    // A bulk load (filling an empty database): until EndBulkLoad the sort orders other
    // than unique ones have no index, so that records go in several times faster and
    // each index is built once, sorted, at the end. Queries still answer in sort order
    // (sorting as they read). A crash before the end leaves the volume sound; the next
    // use of the database after a mount builds the missing indexes.
    bool BeginBulkLoad(std::u16string_view name);
    // Builds the indexes and commits.
    bool EndBulkLoad(std::u16string_view name);

    // Commits the writes batched so far.
    bool Flush();
    void SetBatchLimit(std::size_t writes);
    std::size_t BatchLimit() const;
    // Records written, updated or deleted since the mount (diagnostics and tests).
    uint64_t WriteCount() const;

  private:
    std::shared_ptr<VolumeState> state_;
};

}  // namespace melodeck::propdb
