#pragma once
// The covers of the songs the player shows, found, decoded and scaled on a worker
// thread and kept per album: songs of one album in one folder share their cover, which
// is looked for once at each size. A request for a cover not known yet queues it and
// returns null, so the screen shows its placeholder meanwhile and never waits; when the
// cover is ready (or known to be missing) the requester's window gets the given message
// and the next request answers at once. Only the latest request waits: a request made
// while others wait replaces them (the player wants the song it plays now).
//
// The default loader (CoverLoader) takes a picture embedded in the song, else the
// folder's image; a damaged or oversized picture gives no bitmap.
//
// Threads: Request, Find and destruction on the UI thread; the loader runs on the
// worker. mutex_ guards entries_, order_ and waiting_.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/WorkerThread.h"
#include "platform/canvas/Bitmap.h"
#include "platform/registry/MessageSink.h"

namespace melodeck {

class Clock;

struct Cover {
    std::shared_ptr<const Bitmap> bitmap;  // null: the skin's placeholder
    // The image file the desktop can show (host path): the picture written out of the
    // song, or the folder's image; empty when the song has neither.
    std::string artPath;
};
using CoverHandle = std::shared_ptr<const Cover>;

class CoverCache final : private WorkerThread {
  public:
    // The cover of one song at `side` x `side` pixels (0: no bitmap, the art path only).
    using Loader = std::function<Cover(const std::u16string& path, int side)>;
    static constexpr std::size_t kMaxEntries = 32;

    // `clock` must outlive the cache.
    CoverCache(Clock& clock, Loader loader);
    ~CoverCache() override;
    CoverCache(const CoverCache&) = delete;
    CoverCache& operator=(const CoverCache&) = delete;

    // The cover of the song at `path` (of `album`, empty when not known) when it is
    // known; otherwise null, and `message` is posted to `window` once it is.
    CoverHandle Request(std::u16string_view path, std::u16string_view album, int side,
                        MessageSink& sink, WindowHandle window, uint32_t message);
    // The cover when it is known (null while it is loaded or never asked for).
    CoverHandle Find(std::u16string_view path, std::u16string_view album, int side) const;

  private:
    struct Key {
        std::u16string album;  // the folder and the album, or the song's path
        int side = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Job {
        Key key;
        std::u16string path;
        MessageSink* sink = nullptr;
        WindowHandle window = 0;
        uint32_t message = 0;
    };

    static Key KeyOf(std::u16string_view path, std::u16string_view album, int side);
    uint32_t Step() override;

    Loader loader_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, CoverHandle> entries_;  // null: being loaded
    std::deque<Key> order_;               // of the entries, oldest first
    std::deque<Job> waiting_;
    bool started_ = false;
};

}  // namespace melodeck
