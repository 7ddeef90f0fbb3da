/*
 * Writes a 440 Hz stereo sine tone to disk in a chosen audio format, using a GStreamer pipeline
 * described as text. WriteTone joins the source, optional tags, encoder and file sink, runs the
 * pipeline to its end and returns whether it succeeded. The path is used as given, so a caller
 * wanting the suffix from Extension must add it first.
 */
#include "AudioFixtures.h"

#include <gst/gst.h>

#include <cstdio>
#include <filesystem>

namespace melodeck::test {

const char* Extension(AudioFormat format) {
    switch (format) {
        case AudioFormat::Mp3:
            return ".mp3";
        case AudioFormat::Wma:
            return ".wma";
        case AudioFormat::Aac:
            return ".aac";
        case AudioFormat::Flac:
            return ".flac";
        case AudioFormat::Vorbis:
            return ".ogg";
        case AudioFormat::Opus:
            return ".opus";
        case AudioFormat::M4a:
        case AudioFormat::Alac:
            return ".m4a";
    }
    return "";
}

bool WriteTone(const std::string& hostPath, AudioFormat format, double seconds,
               const std::string& title, const std::string& artist, const std::string& moreTags) {
    gst_init(nullptr, nullptr);
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    // A buffer of 4410 samples at 44100 Hz lasts 0.1 s, so length is rounded to tenths: 0.25 s
    // gives 3 buffers, or 0.3 s.
    const int buffers = static_cast<int>(seconds * 10 + 0.5);
    std::string tagList;
    if (!title.empty() || !artist.empty()) {
        // The quotes are escaped because the list itself sits inside the quoted tags="..."
        // property.
        tagList = "title=\\\"" + title + "\\\",artist=\\\"" + artist + "\\\"";
    }
    // Appended as it stands, so moreTags must already be in tag list syntax with its quotes
    // escaped the same way.
    if (!moreTags.empty()) tagList += (tagList.empty() ? "" : ",") + moreTags;
    const std::string tags = tagList.empty() ? "" : "taginject tags=\"" + tagList + "\" ! ";
    std::string encode;
    switch (format) {
        case AudioFormat::Mp3:
            encode = tags + "lamemp3enc ! id3v2mux";
            break;
        case AudioFormat::Wma:
            encode = tags + "avenc_wmav2 ! asfmux";
            break;
        case AudioFormat::Aac:
            // This branch leaves out `tags`, so title and artist are ignored for ADTS output.
            encode = "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts";
            break;
        case AudioFormat::Flac:
            encode = tags + "flacenc";
            break;
        case AudioFormat::Vorbis:
            encode = tags + "vorbisenc ! oggmux";
            break;
        case AudioFormat::Opus:
            encode = tags + "audioresample ! opusenc ! oggmux";
            break;
        case AudioFormat::M4a:
            encode = tags + "avenc_aac ! mp4mux";
            break;
        case AudioFormat::Alac:
            encode = tags + "avenc_alac ! mp4mux";
            break;
    }
    const std::string description =
        "audiotestsrc wave=sine freq=440 num-buffers=" + std::to_string(buffers) +
        " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! " + encode +
        " ! filesink location=\"" + hostPath + "\"";
    GError* err = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &err);
    if (err) {
        std::fprintf(stderr, "WriteTone: %s\n", err->message);
        g_error_free(err);
        // The parser can return a partly built pipeline along with an error, so both are released.
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Playing runs on other threads; this waits up to 30 seconds for the end or an error. A
    // timeout gives null, which counts as failure.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    // An element must be back in the NULL state before its last reference goes; this also closes
    // the output file before the caller reads it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

}  // namespace melodeck::test
