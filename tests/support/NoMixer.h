#pragma once
// A machine without a sound card, for tests that build Settings.
#include "platform/mixer/NullMixer.h"

namespace melodeck::test {

using NoMixer = NullMixer;

}  // namespace melodeck::test
