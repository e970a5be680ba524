#include "audio/sam.hpp"

#include <new>

#include "platform/run.hpp"
#include "raster/report.hpp"

bool sam_report_on = false;

namespace {
void sam_error() { report(sam_report_on, "SAM error.\n"); }
}  // namespace

std::unique_ptr<Sam> sam_new() {
  std::unique_ptr<Sam> sam(new (std::nothrow) Sam);
  if (!sam) {
    sam_error();
    // There is no show without it: one line and status 1, as for any
    // other want of memory.
    sys_fatal("out of memory for the sample player");
  }
  return sam;
}

void sam_set_samples(Sam* sam, Sample* samples) {
  if (!sam || !samples) {
    sam_error();
    return;
  }
  sam->samples = samples;
  sam->instrument = nullptr;
}

void sam_set_instrument(Sam* sam, const Instrument* instrument) {
  if (!sam || !instrument) {
    sam_error();
    return;
  }
  sam->instrument = instrument;
  sam->samples = nullptr;
}
