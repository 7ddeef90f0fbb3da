#pragma once
// The audio mixer as the sound-effect test needs it: how many mixer devices there are
// and whether the first can be opened. An interface so that tests can stand in for the
// sound hardware; AlsaMixer is the real one.
//
// Threads: one owner thread; implementations keep no shared state.
namespace melodeck {

class Mixer {
  public:
    virtual ~Mixer() = default;
    // Number of mixer devices (sound cards); 0 when there are none.
    virtual int DeviceCount() = 0;
    // Opens mixer device `index` (no callback); true when open afterwards.
    virtual bool Open(int index) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

}  // namespace melodeck
