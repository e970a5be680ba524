#include "overlay/disty.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool disty_report_on = false;

std::unique_ptr<DISTY> disty_new() { return std::make_unique<DISTY>(); }

void disty_draw(DISTY* wobble, Image* target) {
  if (!wobble || !wobble->source || !target) {
    report(disty_report_on, "DISTY error\n");
    return;
  }
  const int32_t n = std::max(wobble->source->width, 0);
  static thread_local std::vector<int32_t> starts;
  starts.resize(size_t(n));
  CURSORX& wave = wobble->wave;
  cursorx_set_offset(&wave, 0);
  // The phases step by offset_step from the start: while that is less than
  // one length and the offsets stay within 32 bits, each phase is the one
  // before plus the step, less one length when it passes the end, and the
  // wave ends as cursorx_next would leave it.
  const int64_t end_offset = int64_t{n} * wave.offset_step;
  const bool stepped = wave.length > 0 && wave.offset_step >= 0 && wave.offset_step < wave.length &&
                       end_offset <= INT32_MAX;
  int32_t k = stepped && n > 0 ? cursorx_set_offset(&wave, wave.offset_step) : 0;
  for (int32_t i = 0; i < n; ++i) {
    // The first column already takes one offset step.
    if (!stepped)
      k = cursorx_next(&wave);
    else if (i > 0)
      k = int32_t(int64_t{k} + wave.offset_step >= wave.length ? int64_t{k} + wave.offset_step - wave.length
                                                                : int64_t{k} + wave.offset_step);
    const int32_t shift = int32_t((int64_t{sine_table[size_t(k & sine_mask)]} * wobble->amplitude) >> 16);
    starts[size_t(i)] = wobble->y + shift;
  }
  if (stepped && n > 0) cursorx_set_offset(&wave, int32_t(end_offset));
  img_copy_columns_wrapped(wobble->source, target, 0, wobble->x, starts.data(), n);
}

void disty_advance(DISTY* wobble) {
  if (!wobble) {
    report(disty_report_on, "DISTY error\n");
    return;
  }
  cursorx_advance(&wobble->wave);
}
