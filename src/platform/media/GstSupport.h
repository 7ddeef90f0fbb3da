#pragma once
// GStreamer helpers of the media layer: one-time initialisation, an owning pointer for
// GStreamer objects, and the once-per-process reports of missing plugins.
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
    void operator()(gpointer object) const {
        if (object) gst_object_unref(object);
    }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// The Debian package that provides what a missing-plugin message asks for.
std::string PackageFor(const std::string& installerDetail);

// Writes "melodeck: cannot play ...: install the Debian package X" to standard error the
// first time a given plugin is found missing in this process. Returns the message, or
// an empty text when it was reported before.
std::string ReportMissingPlugin(GstMessage* message);

// Writes a message to standard error once per distinct text; false when it was written
// before.
bool ReportOnce(const std::string& text);

}  // namespace melodeck::gst
