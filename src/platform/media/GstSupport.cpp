/*
 * Starts GStreamer once per process, checks the head of a file against the typefinders and the
 * registered decoding elements, and turns missing-plugin messages into a hint naming a Debian
 * package. Initialize has to succeed before the probe or the message helpers are used, since they
 * work on GStreamer's registry and do not start it themselves. A missing-plugin message goes
 * through PackageFor to become one line of text, and ReportOnce decides whether that text is new.
 */
#include "platform/media/GstSupport.h"

#include <gst/base/gsttypefindhelper.h>
#include <gst/pbutils/pbutils.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck::gst {

// The outcome of the first call is kept in statics, so a failed start is not retried and later
// callers get the same stored reason. Concurrent first callers wait in call_once until it is
// known.
bool Initialize(std::string* error) {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] {
        GError* raw = nullptr;
        ok = gst_init_check(nullptr, nullptr, &raw) != FALSE;
        // Owns the GError, which is freed when the lambda ends, so the reason is copied out of it.
        ErrorPtr err(raw);
        if (!ok) reason = err ? err->message : "gst_init failed";
        if (ok) gst_pb_utils_init();
    });
    if (!ok && error) *error = reason;
    return ok;
}

bool CanDecode(const std::string& uri) {
    // Typefinders decide on the first frames or headers; a tag at the start is a type
    // of its own (application/x-id3), so its size does not matter.
    constexpr std::streamsize kHead = 64 * 1024;
    // Null for a URI that is not a local file URI, which therefore counts as not decodable.
    StringPtr path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
    if (!path) return false;
    std::ifstream file(path.get(), std::ios::binary);
    std::vector<char> head(kHead);
    file.read(head.data(), kHead);
    // A file shorter than kHead makes read fail but still leaves its bytes in the buffer, so the
    // count decides, not the stream state. Zero covers a file that is missing, unreadable or
    // empty.
    const auto size = static_cast<gsize>(file.gcount());
    if (size == 0) return false;
    const char* dot = std::strrchr(path.get(), '.');
    GstCaps* found = gst_type_find_helper_for_data_with_extension(
        nullptr, reinterpret_cast<const guint8*>(head.data()), size, dot ? dot + 1 : nullptr,
        nullptr);
    if (!found) return false;
    std::unique_ptr<GstCaps, decltype(&gst_caps_unref)> caps(found, &gst_caps_unref);
    // Borrowed from caps, so it is valid only while caps lives.
    const GstStructure* type = gst_caps_get_structure(caps.get(), 0);
    // decodebin refuses a text file even where a subtitle parser would take it.
    if (gst_structure_has_name(type, "text/plain")) return false;
    GList* all = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE,
                                                       GST_RANK_MARGINAL);
    // FALSE accepts a sink pad whose caps merely intersect the found type. The result is a list of
    // its own, so both lists are freed.
    GList* takers = gst_element_factory_list_filter(all, caps.get(), GST_PAD_SINK, FALSE);
    const bool taken = takers != nullptr;
    gst_plugin_feature_list_free(takers);
    gst_plugin_feature_list_free(all);
    return taken;
}

std::string PackageFor(const std::string& detail) {
    // The installer detail reads "gstreamer|1.0|app|description|decoder-CAPS" or
    // "...|element-NAME".
    struct Rule {
        const char* needle;
        const char* package;
    };
    // The first match wins, so narrow needles stand before broad ones: a detail with "audio/mpeg,
    // mpegversion=(int)4" gives gstreamer1.0-libav, while one with mpegversion=(int)1 falls
    // through to "audio/mpeg" and gives gstreamer1.0-plugins-good.
    static const Rule rules[] = {
        {"audio/x-wma", "gstreamer1.0-libav"},
        {"audio/x-alac", "gstreamer1.0-libav"},
        {"audio/x-flac", "gstreamer1.0-plugins-good"},
        {"audio/x-vorbis", "gstreamer1.0-plugins-base"},
        {"audio/x-opus", "gstreamer1.0-plugins-base"},
        {"application/ogg", "gstreamer1.0-plugins-base"},
        {"video/x-ms-asf", "gstreamer1.0-plugins-ugly"},
        {"mpegversion=(int)4", "gstreamer1.0-libav"},
        {"mpegversion=(int)2", "gstreamer1.0-libav"},
        {"audio/mpeg", "gstreamer1.0-plugins-good"},
        {"application/x-id3", "gstreamer1.0-plugins-good"},
        {"application/x-apetag", "gstreamer1.0-plugins-good"},
        {"video/quicktime", "gstreamer1.0-plugins-good"},
        {"audio/x-m4a", "gstreamer1.0-plugins-good"},
        {"element-alsasink", "gstreamer1.0-alsa"},
        {"element-pulsesink", "gstreamer1.0-pulseaudio"},
        {"element-autoaudiosink", "gstreamer1.0-plugins-good"},
        {"element-playbin", "gstreamer1.0-plugins-base"},
        {"element-fakesink", "libgstreamer1.0-0"},
    };
    for (const Rule& r : rules) {
        if (detail.find(r.needle) != std::string::npos) return r.package;
    }
    return "gstreamer1.0-plugins-good";
}

bool ReportOnce(const std::string& text) {
    // Passed as an argument, not as the format, so a percent sign in the text is printed as it is.
    return diag::ReportOnce("melodeck: %s", text.c_str());
}

// Also empty for a message of another kind, so an empty result does not prove an earlier report.
std::string ReportMissingPlugin(GstMessage* message) {
    if (!gst_is_missing_plugin_message(message)) return {};
    StringPtr description(gst_missing_plugin_message_get_description(message));
    StringPtr detail(gst_missing_plugin_message_get_installer_detail(message));
    const std::string what = description ? description.get() : "a GStreamer plugin";
    const std::string package = PackageFor(detail ? detail.get() : "");
    std::string text = "cannot play this kind of file: GStreamer plugin missing (" + what +
                       "); install the Debian package " + package;
    return ReportOnce(text) ? text : std::string();
}

}  // namespace melodeck::gst
