/*
 * Mixes an instrument's 16-bit values into a 32-bit buffer in place.
 */
#include "audio/instrument.hpp"

#include <algorithm>

#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

WIDE_FUNCTION(void, sample_add_instrument, (Sample* s, const Instrument* instrument), (s, instrument)) {
  if (!s || s->elements.empty()) {
    report(sample_report_on, "SAMPLE error\n");
    return;
  }
  if (!instrument || !instrument->values) return;
  const int32_t n = std::min(s->count, instrument->count);
  int32_t* a = s->elements.data();
  const int16_t* b = instrument->values.get();
  // Adding as uint32_t keeps overflow defined, which signed addition would not: 2147483647 plus 1
  // becomes -2147483648.
  for (int32_t i = 0; i < n; ++i) a[i] = int32_t(uint32_t(a[i]) + uint32_t(int32_t(b[i])));
}
