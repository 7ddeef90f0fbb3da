#pragma once
// Repairs the first frames of a piece so that none of them takes audio data from frames
// that were cut away (the layer III bit reservoir). Frames are offered in order; a frame
// whose main_data_begin reaches further back than the main data the piece itself has
// held so far is silenced: its CRC word and side information are zeroed (no granule
// carries audio), main_data_begin is set to what is available, and its CRC, if any, is
// recomputed. The first frame that needs no change ends the repair; so does a layer I or
// II frame, which has no reservoir.
//
// main_data_begin is read and written as the top 9 bits of the side information for
// every MPEG version; for MPEG-2/2.5, where the field has 8 bits, this only silences a
// frame more than needed, never one less.
//
// Threads: the caller's; no shared state.
#include <cstdint>
#include <span>

#include "ringtone/trim/Mp3FrameInfo.h"

namespace melodeck {

class Mp3ReservoirRepair {
  public:
    static constexpr uint32_t kMaxReservoir = 511;

    // `frame.bytes` holds the whole frame. True when the frame was silenced (write it
    // and offer the next one); false when the repair ends here (this frame and all later
    // ones are copied as they are).
    bool Process(Mp3FrameInfo& frame);

    uint32_t Available() const { return available_; }

    // The MPEG audio protection CRC (polynomial 0x8005, initial value 0xFFFF).
    static uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t crc = 0xFFFF);

  private:
    uint32_t available_ = 0;
};

}  // namespace melodeck
