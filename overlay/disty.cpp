#include "overlay/disty.hpp"

#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool disty_report_on = false;

std::unique_ptr<DISTY> disty_new() { return std::make_unique<DISTY>(); }

void disty_draw(DISTY* wobble, Image* target) {
  if (!wobble || !wobble->source || !target) {
    report(disty_report_on, "DISTY error\n");
    return;
  }
  cursorx_set_offset(&wobble->wave, 0);
  for (int32_t i = 0; i < wobble->source->width; ++i) {
    // The first column already takes one offset step.
    const int32_t k = cursorx_next(&wobble->wave);
    const int32_t shift = int32_t((int64_t{sine_table[size_t(k & sine_mask)]} * wobble->amplitude) >> 16);
    img_copy_column_wrapped(wobble->source, target, i, wobble->x + i, wobble->y + shift);
  }
}

void disty_advance(DISTY* wobble) {
  if (!wobble) {
    report(disty_report_on, "DISTY error\n");
    return;
  }
  cursorx_advance(&wobble->wave);
}
