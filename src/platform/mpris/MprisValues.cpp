/*
 * Turns the plain player state into the GVariant values that D-Bus clients read, and holds the XML
 * that declares which properties and methods exist. A property read goes by name through
 * RootProperty or PlayerProperty, which compare the name against one string after another and
 * build a fresh value. AddChangedProperties compares two states and takes its values from
 * PlayerProperty too, so a signal and a read of the same state agree. The helpers in the unnamed
 * namespace map enums to their D-Bus words and keep song texts valid. Nothing here keeps state
 * between calls.
 */
#include "platform/mpris/MprisValues.h"

#include <cstring>
#include <string>

namespace melodeck::mpris {

// The type letters here bind the functions below: a property declared "x" has to come back as an
// int64 value, "d" as a double, "as" as a string array. A property added here also needs a branch
// in RootProperty or PlayerProperty, which otherwise return nullptr for it, and an entry in
// AddChangedProperties if its changes are to be signalled.
const char kIntrospectionXml[] = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek">
      <arg name="Offset" type="x" direction="in"/>
    </method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri">
      <arg name="Uri" type="s" direction="in"/>
    </method>
    <signal name="Seeked">
      <arg name="Position" type="x"/>
    </signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="LoopStatus" type="s" access="readwrite"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Shuffle" type="b" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

namespace {

// Exact and case-sensitive; both pointers must be non-null, as strcmp reads them unchecked.
bool Is(const char* name, const char* wanted) {
    return std::strcmp(name, wanted) == 0;
}

// Tag texts come from song files: GVariant strings must be valid UTF-8.
GVariant* Text(const std::string& text) {
    // The explicit length makes an embedded zero byte count as invalid, so a text that passes is
    // complete when read through c_str().
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return g_variant_new_string(text.c_str());
    }
    // Bad bytes are replaced rather than the text dropped, so a title with one broken byte still
    // shows. The repaired copy belongs to this function and can be freed at once, since
    // g_variant_new_string makes its own copy.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    GVariant* value = g_variant_new_string(valid);
    g_free(valid);
    return value;
}

GVariant* TextList(const std::vector<std::string>& texts) {
    GVariantBuilder list;
    // Naming the array type up front lets an empty list end as a valid empty "as"; without it GLib
    // could not infer the element type.
    g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
    for (const std::string& text : texts) g_variant_builder_add_value(&list, Text(text));
    return g_variant_builder_end(&list);
}

const char* PlaybackText(MprisPlayback playback) {
    switch (playback) {
        case MprisPlayback::Playing:
            return "Playing";
        case MprisPlayback::Paused:
            return "Paused";
        case MprisPlayback::Stopped:
            break;
    }
    // Reached for Stopped and for a value outside the enum. With no default label, the compiler
    // can warn when a new enumerator has no case.
    return "Stopped";
}

// The reverse of ParseLoopStatus: the words must stay the same in both, so that a client can write
// back what it read.
const char* LoopText(MprisLoop loop) {
    switch (loop) {
        case MprisLoop::Track:
            return "Track";
        case MprisLoop::Playlist:
            return "Playlist";
        case MprisLoop::None:
            break;
    }
    return "None";
}

void AddText(GVariantBuilder* dict, const char* key, const std::string& text) {
    // The builder takes over the floating reference that Text returns, so nothing is released
    // here.
    if (!text.empty()) g_variant_builder_add(dict, "{sv}", key, Text(text));
}

void AddList(GVariantBuilder* dict, const char* key, const std::vector<std::string>& texts) {
    if (!texts.empty()) g_variant_builder_add(dict, "{sv}", key, TextList(texts));
}

}  // namespace

GVariant* RootProperty(const char* name) {
    if (Is(name, "CanQuit") || Is(name, "CanRaise")) return g_variant_new_boolean(TRUE);
    if (Is(name, "HasTrackList")) return g_variant_new_boolean(FALSE);
    if (Is(name, "Identity")) return g_variant_new_string("Melodeck");
    if (Is(name, "DesktopEntry")) return g_variant_new_string("melodeck");
    // Songs come from the library; OpenUri opens nothing.
    if (Is(name, "SupportedUriSchemes") || Is(name, "SupportedMimeTypes")) {
        // A null array with length 0 yields an empty "as", not a missing value.
        return g_variant_new_strv(nullptr, 0);
    }
    // No value is built for an unknown name, so the caller has to check for nullptr before using
    // the result.
    return nullptr;
}

GVariant* MetadataValue(const MprisMetadata& metadata) {
    GVariantBuilder dict;
    g_variant_builder_init(&dict, G_VARIANT_TYPE_VARDICT);
    // g_variant_new_object_path demands a valid path, so an id such as "" or "track 7" is replaced
    // by the no-track path. The entry is therefore present in each result, whatever the state
    // holds.
    const char* trackId = g_variant_is_object_path(metadata.trackId.c_str())
                              ? metadata.trackId.c_str()
                              : kMprisNoTrack;
    g_variant_builder_add(&dict, "{sv}", "mpris:trackid", g_variant_new_object_path(trackId));
    // Zero and negative lengths are both left out, so a client never sees a length of 0 for a song
    // whose length is unknown.
    if (metadata.lengthUs > 0) {
        g_variant_builder_add(&dict, "{sv}", "mpris:length",
                              g_variant_new_int64(metadata.lengthUs));
    }
    AddText(&dict, "xesam:title", metadata.title);
    AddText(&dict, "xesam:album", metadata.album);
    AddList(&dict, "xesam:artist", metadata.artists);
    AddList(&dict, "xesam:genre", metadata.genres);
    AddList(&dict, "xesam:composer", metadata.composers);
    AddText(&dict, "xesam:url", metadata.url);
    AddText(&dict, "mpris:artUrl", metadata.artUrl);
    return g_variant_builder_end(&dict);
}

// The position comes in separately because state.positionUs is fixed at the moment of publishing
// and is not read here. For a state published at 5000000 and playing for two seconds since, the
// caller passes 7000000.
GVariant* PlayerProperty(const char* name, const MprisState& state, int64_t positionUs) {
    if (Is(name, "PlaybackStatus")) return g_variant_new_string(PlaybackText(state.playback));
    if (Is(name, "LoopStatus")) return g_variant_new_string(LoopText(state.loop));
    // Minimum and maximum equal the rate itself, which tells clients that no other speed can be
    // chosen.
    if (Is(name, "Rate") || Is(name, "MinimumRate") || Is(name, "MaximumRate")) {
        return g_variant_new_double(1.0);
    }
    if (Is(name, "Shuffle")) return g_variant_new_boolean(state.shuffle);
    if (Is(name, "Metadata")) return MetadataValue(state.metadata);
    if (Is(name, "Volume")) return g_variant_new_double(state.volume);
    if (Is(name, "Position")) return g_variant_new_int64(positionUs);
    if (Is(name, "CanGoNext")) return g_variant_new_boolean(state.canGoNext);
    if (Is(name, "CanGoPrevious")) return g_variant_new_boolean(state.canGoPrevious);
    if (Is(name, "CanPlay")) return g_variant_new_boolean(state.canPlay);
    if (Is(name, "CanPause")) return g_variant_new_boolean(state.canPause);
    if (Is(name, "CanSeek")) return g_variant_new_boolean(state.canSeek);
    if (Is(name, "CanControl")) return g_variant_new_boolean(TRUE);
    return nullptr;
}

int AddChangedProperties(const MprisState& before, const MprisState& after,
                         GVariantBuilder* changed) {
    // Entry i here belongs to entry i of kNames, so both lists must keep the same order. The
    // volume is compared exactly, so the smallest change counts. positionUs is left out: two
    // states that differ in nothing else give a count of 0 and leave `changed` as it was.
    const bool differs[] = {
        before.playback != after.playback,
        before.loop != after.loop,
        before.shuffle != after.shuffle,
        before.metadata != after.metadata,
        before.volume != after.volume,
        before.canGoNext != after.canGoNext,
        before.canGoPrevious != after.canGoPrevious,
        before.canPlay != after.canPlay,
        before.canPause != after.canPause,
        before.canSeek != after.canSeek,
    };
    static constexpr const char* kNames[] = {
        "PlaybackStatus", "LoopStatus",    "Shuffle", "Metadata", "Volume",
        "CanGoNext",      "CanGoPrevious", "CanPlay", "CanPause", "CanSeek",
    };
    // Stops the build when a property is added to one list and not the other; it compares the
    // lengths, not the order.
    static_assert(std::size(kNames) == std::size(differs));
    int count = 0;
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (!differs[i]) continue;
        // Values come from `after`. The 0 stands in for a position that none of these names uses.
        // Going from Playing to Paused with all else equal adds one entry, PlaybackStatus
        // "Paused", and returns 1.
        g_variant_builder_add(changed, "{sv}", kNames[i], PlayerProperty(kNames[i], after, 0));
        ++count;
    }
    return count;
}

// Case matters: "playlist" is refused.
bool ParseLoopStatus(const char* text, MprisLoop* loop) {
    if (Is(text, "None")) {
        *loop = MprisLoop::None;
    } else if (Is(text, "Track")) {
        *loop = MprisLoop::Track;
    } else if (Is(text, "Playlist")) {
        *loop = MprisLoop::Playlist;
    } else {
        // `*loop` is left untouched here, so the caller's earlier value survives a refused text.
        return false;
    }
    return true;
}

}  // namespace melodeck::mpris
