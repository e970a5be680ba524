// SAM: the sound record through which the waveform display sees an
// instrument. The show uses only `samples`, a buffer it does not own.
#pragma once
#include <memory>

#include "audio/sample.hpp"

struct Sam {
  Sample* samples = nullptr;
};

extern bool sam_report_on;

// Out of memory ends the program with status -1.
std::unique_ptr<Sam> sam_new();
// A missing record or buffer makes the "SAM error.\n" report.
void sam_set_samples(Sam* sam, Sample* samples);
