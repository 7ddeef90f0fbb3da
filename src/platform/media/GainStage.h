#pragma once
// The ReplayGain of the stream that plays: a volume element of the audio sink bin whose
// factor follows each stream's own gain. A pad probe on the element's sink pad sees the
// stream's events in order on its streaming thread: a stream start takes the gain
// announced for it and forgets the tags of the stream before; a tag event adds the
// stream's ReplayGain tags (GStreamer's demuxers map ID3v2 TXXX and RVA2, Vorbis
// comments of FLAC, Ogg and Opus, and MPEG-4 freeform items to them); each sets the
// factor before the stream's next buffer passes. A change therefore falls exactly on
// the song boundary, also when one stream follows another in the same pipeline. The
// values announced with a stream fill what its tags lack: WMA attributes and the R128
// gains of Opus, which GStreamer leaves unmapped, read by the program's own readers.
//
// Not rgvolume: it keeps the gain of the stream before across a stream start (it resets
// only at EOS and READY->PAUSED), so a song without tags that follows another in the
// same pipeline would play with that one's gain.
//
// Use: build it on the sink bin's gain element; Announce the item of each stream before
// its URI goes to the pipeline (the next stream start takes the newest one announced,
// once; a stream nobody announced plays unchanged). A stream plays at the gain its item
// holds when it starts, so a gain told after the hand-over of its URI still counts;
// GainChanged applies an item's new gain at once when its stream is the one playing,
// whichever item the caller thinks is current (a song that follows may already sound).
//
// Threads: any thread. The state shared with the probe has a mutex of its own, which
// guards the announced and active items and the stream's tags; an item's gain has its
// own lock, taken inside it.
#include <gst/gst.h>

#include <memory>

#include "platform/media/GstSupport.h"
#include "platform/media/MediaItem.h"

namespace melodeck {

class GainStage {
  public:
    // `volume` is a volume element; the stage holds a reference to it.
    explicit GainStage(GstElement* volume);
    GainStage(const GainStage&) = delete;
    GainStage& operator=(const GainStage&) = delete;

    void Announce(MediaItemPtr item);
    void GainChanged(const MediaItemPtr& item);
    // The factor applied now.
    double Factor() const;

    struct State;

  private:
    gst::ObjectPtr<GstElement> volume_;
    // Shared with the probe, which keeps it as long as the pad lives.
    std::shared_ptr<State> state_;
};

}  // namespace melodeck
