#include "audio/samdraw.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/run.hpp"
#include "raster/imgfx.hpp"
#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

bool samdraw_report_on = false;

namespace {
void samdraw_error() { report(samdraw_report_on, "SAMDRAW error.\n"); }

// The row where a value's bar ends; it starts at the centre row.
int32_t bar_end(const Image* target, int32_t value) {
  const int64_t half = target->height >> 1;
  return int32_t(std::clamp<int64_t>(half + ((int64_t{value} * half) >> 15), INT32_MIN, INT32_MAX));
}

void draw_sample(Image* target, int32_t column, int32_t value, uint32_t colour) {
  img_vline(target, column, target->height >> 1, bar_end(target, value), colour);
}

// Each row of the picture in one go: a pixel is the wave's colour where
// its column's bar covers the row, the background elsewhere. Every bar
// holds the centre row, so above it only the bar's top matters and from
// it on only its bottom.
WIDE_FUNCTION(void, draw_rows, (uint32_t* __restrict px, int32_t w, int32_t h, const int32_t* __restrict top,
                          const int32_t* __restrict bottom, uint32_t background, uint32_t colour), (px, w, h, top, bottom, background, colour)) {
  const int32_t centre = h >> 1;
  int32_t y = 0;
  for (; y < centre; ++y, px += w)
    for (int32_t x = 0; x < w; ++x) px[x] = top[x] <= y ? colour : background;
  for (; y < h; ++y, px += w)
    for (int32_t x = 0; x < w; ++x) px[x] = y <= bottom[x] ? colour : background;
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
    // There is no show without it: one line and status 1, as for any
    // other want of memory.
    sys_fatal("out of memory for the waveform view");
  }
  return v;
}

void samdraw_wave(SamDraw* v) {
  if (!v || !v->sound || !v->target) {
    samdraw_error();
    return;
  }
  Image* t = v->target;
  const int32_t w = t->width, h = t->height;
  const Sound b(v->sound);
  // The picture is drawn row by row below; what has no bars to draw is
  // the background alone.
  const bool rows = b.present() && w > 0 && h > 0 && t->pixels.size() == size_t(w) * size_t(h);
  if (!rows) img_fill_rect(t, 0, 0, w, h, v->background);
  if (!b.present()) {
    samdraw_error();
    return;
  }
  // A target without pixels has no columns to step through.
  if (w <= 0 || t->pixels.empty()) return;
  const int32_t n = b.count();
  clamp_range(v, n);
  if (v->first > v->last) std::swap(v->first, v->last);
  // Each column's bar, as img_vline would draw it from the centre row.
  std::vector<int32_t> top(size_t(w), h), bottom(size_t(w), -1);
  // The stride follows the whole buffer, not the range drawn.
  const int64_t stride = n > w ? int64_t{n / w} * 65536 : (int64_t{n} * 65536) / w;
  int64_t i = v->first, f = 0;
  for (int32_t x = 0; x < w && i <= v->last; ++x) {
    const int32_t a = h >> 1, e = bar_end(t, b.at(int32_t(i)));
    top[size_t(x)] = std::max(std::min(a, e), 0);
    bottom[size_t(x)] = std::min(std::max(a, e), h - 1);
    f += stride;
    i += f >> 16;
    f &= 0xFFFF;
  }
  if (rows)
    draw_rows(t->pixels.data(), w, h, top.data(), bottom.data(), v->background, v->wave_colour);
  else
    for (int32_t x = 0; x < w; ++x)
      if (top[size_t(x)] <= bottom[size_t(x)]) img_vline(t, x, top[size_t(x)], bottom[size_t(x)], v->wave_colour);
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
