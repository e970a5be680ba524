#include "overlay/cursorx.hpp"

#include "raster/report.hpp"

bool cursorx_report_on = false;

namespace {
bool usable(const CURSORX* wave) {
  // A length below 1 has no phases to run through (and would never settle).
  if (!wave || wave->length <= 0) {
    report(cursorx_report_on, "CURSORX Error.\n");
    return false;
  }
  return true;
}

int32_t wrap(int64_t v, int32_t length) {
  int64_t r = v % length;
  if (r < 0) r += length;
  return int32_t(r);
}

int32_t recompute(CURSORX* wave) {
  wave->value = wrap(int64_t{wave->start} + wave->offset, wave->length);
  return wave->value;
}
}  // namespace

std::unique_ptr<CURSORX> cursorx_new() { return std::make_unique<CURSORX>(); }

int32_t cursorx_advance(CURSORX* wave) {
  if (!usable(wave)) return 0;
  // Same as subtracting or adding the length until start is in range.
  wave->start = wrap(int64_t{wave->start} + wave->speed, wave->length);
  return recompute(wave);
}

int32_t cursorx_next(CURSORX* wave) {
  if (!usable(wave)) return 0;
  wave->offset = int32_t(uint32_t(wave->offset) + uint32_t(wave->offset_step));
  return recompute(wave);
}

int32_t cursorx_set_offset(CURSORX* wave, int32_t offset) {
  if (!usable(wave)) return 0;
  wave->offset = offset;
  return recompute(wave);
}
