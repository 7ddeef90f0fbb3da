// The D-Bus values of the media-player service: which properties a change signals, and
// the Metadata dictionary clients read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/mpris/MprisValues.h"

namespace melodeck {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The keys of an a{sv} and each value printed.
std::map<std::string, std::string> Entries(GVariant* dict) {
    std::map<std::string, std::string> entries;
    GVariantIter iter;
    g_variant_iter_init(&iter, dict);
    const char* key = nullptr;
    GVariant* value = nullptr;
    // "&s" lends the key from the dictionary, while "v" hands out a new reference that has to be
    // released in each round.
    while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
        // TRUE asks for type annotations, so a 64-bit length prints as "int64 3000000" and an
        // object path gets its own prefix, while plain strings print only with quotes. The
        // expected texts below rely on this.
        gchar* text = g_variant_print(value, TRUE);
        entries[key] = text;
        g_free(text);
        g_variant_unref(value);
    }
    return entries;
}

// Returns the names of the properties put in the change signal, in the alphabetical order of the
// map.
std::vector<std::string> Changed(const MprisState& before, const MprisState& after) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    const int count = mpris::AddChangedProperties(before, after, &builder);
    // The builder returns a floating reference; sinking it makes this function the owner, so the
    // later unref frees the dictionary.
    GVariant* dict = g_variant_ref_sink(g_variant_builder_end(&builder));
    std::vector<std::string> names;
    for (const auto& [name, value] : Entries(dict)) names.push_back(name);
    g_variant_unref(dict);
    // The map folds equal keys together, so a property added twice gives a count larger than the
    // number of names and fails here.
    EXPECT_EQ(count, static_cast<int>(names.size()));
    return names;
}

TEST(MprisValuesTest, EachChangeSignalsItsPropertyAndPositionNone) {
    struct Case {
        const char* property;  // "" none
        std::function<void(MprisState&)> change;
    };
    // Each case changes one field of a default state, so the new value must differ from the
    // default. Metadata appears three times because a change in a single field signals the whole
    // dictionary. The last case moves only the position, which must signal nothing.
    const Case cases[] = {
        {"PlaybackStatus", [](MprisState& s) { s.playback = MprisPlayback::Playing; }},
        {"LoopStatus", [](MprisState& s) { s.loop = MprisLoop::Playlist; }},
        {"Shuffle", [](MprisState& s) { s.shuffle = true; }},
        {"Volume", [](MprisState& s) { s.volume = 0.5; }},
        {"Metadata", [](MprisState& s) { s.metadata.trackId = "/a/track/2"; }},
        {"Metadata", [](MprisState& s) { s.metadata.lengthUs = 5; }},
        {"Metadata", [](MprisState& s) { s.metadata.composers = {"x"}; }},
        {"CanGoNext", [](MprisState& s) { s.canGoNext = true; }},
        {"CanGoPrevious", [](MprisState& s) { s.canGoPrevious = true; }},
        {"CanPlay", [](MprisState& s) { s.canPlay = true; }},
        {"CanPause", [](MprisState& s) { s.canPause = true; }},
        {"CanSeek", [](MprisState& s) { s.canSeek = true; }},
        {"", [](MprisState& s) { s.positionUs = 12'000'000; }},
    };
    const MprisState before;
    for (const Case& c : cases) {
        MprisState after = before;
        c.change(after);
        if (*c.property) {
            // ElementsAre with one name also rejects extra properties, so a change may not bring
            // unrelated ones along.
            EXPECT_THAT(Changed(before, after), ElementsAre(c.property));
        } else {
            EXPECT_TRUE(Changed(before, after).empty());
        }
    }
}

TEST(MprisValuesTest, MetadataLeavesOutWhatIsUnknownAndKeepsTextsValid) {
    MprisMetadata song;
    song.trackId = "/org/mpris/MediaPlayer2/melodeck/track/3";
    song.title = "Caf\xC3\xA9 \xFF";  // a tag with a byte that is not UTF-8
    song.artists = {"One", "Two"};
    song.url = "file:///m/a.mp3";
    GVariant* value = g_variant_ref_sink(mpris::MetadataValue(song));
    EXPECT_TRUE(g_variant_is_of_type(value, G_VARIANT_TYPE_VARDICT));
    // Entries() copies keys and values into strings, so the variant can be released before the
    // checks.
    const auto entries = Entries(value);
    g_variant_unref(value);
    EXPECT_EQ(entries.at("mpris:trackid"), "objectpath '/org/mpris/MediaPlayer2/melodeck/track/3'");
    // The stray byte FF comes back as the replacement character U+FFFD, which is EF BF BD in
    // UTF-8; the valid é before it is kept.
    EXPECT_EQ(entries.at("xesam:title"), "'Caf\xC3\xA9 \xEF\xBF\xBD'");
    EXPECT_EQ(entries.at("xesam:artist"), "['One', 'Two']");
    EXPECT_EQ(entries.at("xesam:url"), "'file:///m/a.mp3'");
    std::vector<std::string> keys;
    for (const auto& [key, text] : entries) keys.push_back(key);
    // Length and composers were never set, so their keys must be absent, not present with empty
    // values.
    EXPECT_THAT(keys,
                UnorderedElementsAre("mpris:trackid", "xesam:title", "xesam:artist", "xesam:url"));

    // A track id that is not an object path would make the whole reply invalid.
    song = MprisMetadata{};
    song.trackId = "not a path";
    song.lengthUs = 3'000'000;
    value = g_variant_ref_sink(mpris::MetadataValue(song));
    const auto fallback = Entries(value);
    g_variant_unref(value);
    EXPECT_EQ(fallback.at("mpris:trackid"), std::string("objectpath '") + kMprisNoTrack + "'");
    EXPECT_EQ(fallback.at("mpris:length"), "int64 3000000");
}

TEST(MprisValuesTest, LoopStatusTakesOnlyTheThreeNames) {
    struct Case {
        const char* text;
        bool valid;
        MprisLoop loop;
    };
    for (const Case& c :
         {Case{"None", true, MprisLoop::None}, Case{"Track", true, MprisLoop::Track},
          Case{"Playlist", true, MprisLoop::Playlist}, Case{"playlist", false, MprisLoop::Track},
          Case{"", false, MprisLoop::Track}, Case{"Sometimes", false, MprisLoop::Track}}) {
        // Starts at Track, so the rejected texts also prove that a failed parse leaves the output
        // as it was. "playlist" shows that case matters.
        MprisLoop loop = MprisLoop::Track;
        EXPECT_EQ(mpris::ParseLoopStatus(c.text, &loop), c.valid) << c.text;
        EXPECT_EQ(loop, c.loop) << c.text;
    }
}

TEST(MprisValuesTest, IntrospectionDataParsesWithBothInterfaces) {
    GError* error = nullptr;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(mpris::kIntrospectionXml, &error);
    ASSERT_NE(node, nullptr) << error->message;
    // Every property the interfaces declare has a value of its type.
    const MprisState state;
    for (const char* name : {mpris::kRootInterface, mpris::kPlayerInterface}) {
        GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(node, name);
        ASSERT_NE(info, nullptr) << name;
        // The lookup returns a pointer into node, so comparing pointers is enough to tell which
        // interface is being checked.
        const bool root = info == g_dbus_node_info_lookup_interface(node, mpris::kRootInterface);
        // The property array ends with a null pointer.
        for (GDBusPropertyInfo** p = info->properties; *p; ++p) {
            GVariant* value = root ? mpris::RootProperty((*p)->name)
                                   : mpris::PlayerProperty((*p)->name, state, 0);
            ASSERT_NE(value, nullptr) << (*p)->name;
            g_variant_ref_sink(value);
            // The type must equal the signature declared in the XML, even for a default state with
            // no song, because clients rely on the declared type.
            EXPECT_STREQ(g_variant_get_type_string(value), (*p)->signature) << (*p)->name;
            g_variant_unref(value);
        }
    }
    // info and the property entries belong to node, so it is released only after the loops.
    g_dbus_node_info_unref(node);
}

}  // namespace
}  // namespace melodeck
