// Instrument: one finished instrument of the bank, its values in 16 bits.
// The recipes normalize to at most 32 000 and the fades after that only
// bring values nearer zero, so every value fits: the bank takes half the
// memory that 32-bit buffers would, written once and never cleared first.
#pragma once
#include <cstdint>
#include <memory>

#include "audio/sample.hpp"

struct Instrument {
  int32_t count = 0;
  std::unique_ptr<int16_t[]> values;  // count values
  // The first index of the largest and of the smallest value, which the
  // waveform picture marks.
  int32_t max_index = 0;
  int32_t min_index = 0;
  // The largest magnitude the recipe normalized to, before the fades.
  int32_t peak = 0;
};

// Adds the instrument's values to the buffer's over the smaller of the two
// counts, wrapping as sample_add does. A missing or empty buffer makes the
// "SAMPLE error\n" report, a missing instrument adds nothing.
void sample_add_instrument(Sample* s, const Instrument* instrument);
