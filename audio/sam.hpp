// SAM: the sound record through which the waveform display sees an
// instrument: either a finished instrument of the bank or a buffer of
// 32-bit values (the display uses the instrument when there is one). It
// owns neither.
#pragma once
#include <memory>

#include "audio/instrument.hpp"
#include "audio/sample.hpp"

struct Sam {
  Sample* samples = nullptr;
  const Instrument* instrument = nullptr;
};

extern bool sam_report_on;

// Out of memory ends the program with status -1.
std::unique_ptr<Sam> sam_new();
// A missing record or buffer makes the "SAM error.\n" report. Each sets
// what the record sees and clears the other.
void sam_set_samples(Sam* sam, Sample* samples);
void sam_set_instrument(Sam* sam, const Instrument* instrument);
