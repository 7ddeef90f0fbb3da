#pragma once
// Where one location of another program's playlist points, from its bytes alone
// (ForeignPlaylistReader then finds its device path through the device file system):
// - "file:" URIs of this machine (no host, or "localhost"): their path, percent-decoded;
// - "\\server\..." and URLs of every other scheme ("http://", "mms://", a file URI
//   naming another host): on the network, not ours;
// - a path beginning with one "\": a device path, the device's own form;
// - a path with a drive letter ("C:\Music\a.mp3"): a file of another system, outside
//   the device;
// - any other path, "\" or "/" between its names: a host path, absolute or relative
//   to the playlist's host folder; a URI reference (an XSPF location) is
//   percent-decoded.
// No query or fragment is cut from a URI: writers leave a "#" of a file name as it is.
//
// Threads: pure function.
#include <string>
#include <string_view>

namespace melodeck {

enum class LocationKind {
    Host,     // `path` is an absolute host path
    Device,   // `path` is a device path ("\" between the names), its names in host bytes
    Network,  // not a file of this machine
    Outside,  // a file that cannot be on the device
};

struct PlaylistLocation {
    LocationKind kind = LocationKind::Outside;
    std::string path;
};

// `uri`: the location is a URI reference. `hostFolder`: the playlist's host folder
// ("" when it has none, which leaves relative locations outside).
PlaylistLocation ReadLocation(std::string_view location, bool uri, std::string_view hostFolder);

}  // namespace melodeck
