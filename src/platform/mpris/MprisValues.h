#pragma once
// The D-Bus side of the media-player service, apart from the connection: the
// introspection data of the two interfaces and the GVariant values of their properties.
// Internal to the layer (MprisService and its tests).
//
// Threads: pure functions; any thread.
#include <gio/gio.h>

#include <cstdint>

#include "platform/mpris/MprisState.h"

namespace melodeck::mpris {

inline constexpr char kBusName[] = "org.mpris.MediaPlayer2.melodeck";
inline constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
inline constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
inline constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

// Both interfaces, as one node.
extern const char kIntrospectionXml[];

// A property of org.mpris.MediaPlayer2 (a new floating reference), nullptr for an
// unknown name.
GVariant* RootProperty(const char* name);
// A property of the Player interface from `state`; Position is `positionUs`.
GVariant* PlayerProperty(const char* name, const MprisState& state, int64_t positionUs);
// "Metadata" as a{sv}.
GVariant* MetadataValue(const MprisMetadata& metadata);
// Adds to `changed` (a{sv}) every signalled property that differs between the two
// states, and returns how many. Position is never signalled (clients read it).
int AddChangedProperties(const MprisState& before, const MprisState& after,
                         GVariantBuilder* changed);
// "None", "Track", "Playlist"; false for any other text.
bool ParseLoopStatus(const char* text, MprisLoop* loop);

}  // namespace melodeck::mpris
