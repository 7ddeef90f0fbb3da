#pragma once
// GStreamer helpers of the media layer: one-time initialisation, owning pointers for
// what GStreamer and GLib hand over (objects, messages, errors, strings), and the
// once-per-process reports of missing plugins.
//
// Threads: all functions are thread-safe.
#include <gst/gst.h>

#include <memory>
#include <string>

namespace melodeck::gst {

// gst_init once per process; false (with the reason in *error) when GStreamer cannot
// start.
bool Initialize(std::string* error);

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct StringFree {
    void operator()(gchar* text) const { g_free(text); }
};
using StringPtr = std::unique_ptr<gchar, StringFree>;

// The Debian package that provides what a missing-plugin message asks for.
std::string PackageFor(const std::string& installerDetail);

// Writes "melodeck: cannot play ...: install the Debian package X" to standard error the
// first time a given plugin is found missing in this process. Returns the message, or
// an empty text when it was reported before.
std::string ReportMissingPlugin(GstMessage* message);

// Whether decoding can start on the file of a file:// URI: its head is of a type that
// typefinding knows, that is not plain text, and that some decoder, parser or demuxer takes,
// which is what decodebin looks for first. Reads the head of the file.
bool CanDecode(const std::string& uri);

// Writes a message to standard error once per distinct text; false when it was written
// before.
bool ReportOnce(const std::string& text);

}  // namespace melodeck::gst
