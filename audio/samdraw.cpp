#include "audio/samdraw.hpp"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/system.hpp"
#include "raster/report.hpp"

bool samdraw_report_on = false;

namespace {
void samdraw_error() { report(samdraw_report_on, "SAMDRAW error.\n"); }

void draw_sample(Image* target, int32_t column, int32_t value, uint32_t colour) {
  const int64_t half = target->height >> 1;
  const int64_t end = std::clamp<int64_t>(half + ((int64_t{value} * half) >> 15), INT32_MIN, INT32_MAX);
  img_vline(target, column, int32_t(half), int32_t(end), colour);
}

void clamp_range(SamDraw* v, int32_t n) {
  if (v->first < 0) v->first = 0;
  if (v->last >= n) v->last = n - 1;
}

// What the display reads: an instrument's 16-bit values or a buffer's
// 32-bit ones, through sample_get's checks for the buffer.
struct Sound {
  const Sample* samples = nullptr;
  const Instrument* instrument = nullptr;
  explicit Sound(const Sam* sam) : samples(sam->samples), instrument(sam->instrument) {}
  bool present() const { return instrument || samples; }
  int32_t count() const { return instrument ? instrument->count : samples->count; }
  int32_t at(int32_t i) const {
    if (!instrument) return sample_get(samples, i);
    return i >= 0 && i < instrument->count && instrument->values ? instrument->values[size_t(i)] : 0;
  }
};
}  // namespace

std::unique_ptr<SamDraw> samdraw_new() {
  std::unique_ptr<SamDraw> v(new (std::nothrow) SamDraw);
  if (!v) {
    samdraw_error();
    // There is no show without it: say why before leaving.
    std::fputs("zantrivo: out of memory for the waveform view\n", stderr);
    sys_exit(-1);
  }
  return v;
}

void samdraw_wave(SamDraw* v) {
  if (!v || !v->sound || !v->target) {
    samdraw_error();
    return;
  }
  Image* t = v->target;
  const int32_t w = t->width;
  img_fill_rect(t, 0, 0, w, t->height, v->background);
  const Sound b(v->sound);
  if (!b.present()) {
    samdraw_error();
    return;
  }
  // A target without pixels has no columns to step through.
  if (w <= 0 || t->pixels.empty()) return;
  const int32_t n = b.count();
  clamp_range(v, n);
  if (v->first > v->last) std::swap(v->first, v->last);
  // The stride follows the whole buffer, not the range drawn.
  const int64_t stride = n > w ? int64_t{n / w} * 65536 : (int64_t{n} * 65536) / w;
  int64_t i = v->first, f = 0;
  for (int32_t x = 0; x < w && i <= v->last; ++x) {
    draw_sample(t, x, b.at(int32_t(i)), v->wave_colour);
    f += stride;
    i += f >> 16;
    f &= 0xFFFF;
  }
}

void samdraw_markers(SamDraw* v) {
  if (!v || !v->sound || !v->target) {
    samdraw_error();
    return;
  }
  const Sound b(v->sound);
  if (!b.present()) {
    samdraw_error();
    return;
  }
  Image* t = v->target;
  const int32_t n = b.count();
  clamp_range(v, n);
  // An empty buffer has no extremes (and no column mapping).
  if (n < 1 || (b.samples && b.samples->elements.empty()) || (b.instrument && !b.instrument->values)) {
    samdraw_error();
    return;
  }
  // An instrument knows where its extremes are.
  const int32_t hi = b.instrument ? b.instrument->max_index : sample_index_of_max(b.samples);
  draw_sample(t, int32_t(int64_t{hi} * t->width / n), b.at(hi), v->marker_colour);
  const int32_t lo = b.instrument ? b.instrument->min_index : sample_index_of_min(b.samples);
  draw_sample(t, int32_t(int64_t{lo} * t->width / n), b.at(lo), v->marker_colour);
}
