#include "effects/sineline.hpp"

#include <algorithm>
#include <climits>

#include "raster/report.hpp"

bool sineline_report_on = false;

namespace {
void sineline_error() { report(sineline_report_on, "SINELINE error\n"); }

bool usable(const SineLine* line) {
  if (line && !line->points.empty()) return true;
  sineline_error();
  return false;
}

int32_t draw_mod(int32_t m) { return rand15() % m; }

constexpr int32_t curtain_alpha = 40;
}  // namespace

std::unique_ptr<SineLine> sineline_new() {
  auto line = std::make_unique<SineLine>();
  sineline_set_count(line.get(), 16);
  line->colour = 0xFF0000;
  sineline_randomize(line.get());
  return line;
}

void sineline_free(std::unique_ptr<SineLine>& line) { line.reset(); }

void sineline_set_count(SineLine* line, int32_t count) {
  if (!line || count <= 0) {
    sineline_error();
    return;
  }
  line->point_count = count;
  line->points.assign(size_t(count) * 8, 0);
  sineline_randomize(line);
}

void sineline_randomize(SineLine* line) {
  if (!usable(line)) return;
  SineLine& l = *line;
  const int32_t w = l.size.width, h = l.size.height;
  l.phase1.x = draw_mod(1024);
  l.phase1.y = draw_mod(1024);
  l.speed1.x = draw_mod(16) + 3;
  l.speed1.y = draw_mod(16) + 3;
  l.step1.x = draw_mod(8) + 3;
  l.step1.y = draw_mod(8) + 4;
  l.amp1 = {w / 2, h / 2};
  l.phase2.x = draw_mod(1024);
  l.phase2.y = draw_mod(1024);
  // The second term always runs backwards.
  l.speed2.x = -draw_mod(8) - 2;
  l.speed2.y = -draw_mod(8) - 2;
  l.step2.x = -draw_mod(16) - 4;
  l.step2.y = -draw_mod(16) - 5;
  l.amp2 = {w / 4, h / 4};
  l.phase3.x = draw_mod(1024);
  l.phase3.y = draw_mod(1024);
  l.speed3.x = draw_mod(4) + 1;
  l.speed3.y = draw_mod(4) + 1;
  l.step3.x = draw_mod(32) + 5;
  l.step3.y = draw_mod(32) + 6;
  l.amp3 = {w / 8, h / 8};
}

void sineline_advance(SineLine* line) {
  if (!usable(line)) return;
  SineLine& l = *line;
  const int32_t w = l.size.width, h = l.size.height;
  l.amp1 = {w >> 1, h >> 1};
  l.amp2 = {w >> 2, h >> 2};
  l.amp3 = {w >> 3, h >> 3};
  SinePair a1 = l.phase1, a2 = l.phase2, a3 = l.phase3;
  int32_t* p = l.points.data();
  for (int32_t i = 0; i < l.point_count; ++i, p += 2) {
    p[0] = sine_term_sum(w >> 1, l.amp1.x, a1.x, l.amp2.x, a2.x, l.amp3.x, a3.x);
    p[1] = sine_term_sum(h >> 1, l.amp1.y, a1.y, l.amp2.y, a2.y, l.amp3.y, a3.y);
    sine_pair_step(a1, l.step1);
    sine_pair_step(a2, l.step2);
    sine_pair_step(a3, l.step3);
  }
  sine_pair_step(l.phase1, l.speed1);
  sine_pair_step(l.phase2, l.speed2);
  sine_pair_step(l.phase3, l.speed3);
}

void sineline_draw_curtain(SineLine* line, Image* image, int32_t dx) {
  if (!usable(line)) return;
  if (!image) {
    sineline_error();
    return;
  }
  const SineLine& l = *line;
  if (l.point_count < 2) return;
  const int32_t top = l.position.y, bottom = int32_t(int64_t{top} + l.size.height - 1);
  auto row = [&](int32_t i) { return int32_t(uint32_t(sineline_y(l, i)) + uint32_t(top)); };
  int32_t x = 0;
  for (int32_t i = 0; i + 1 < l.point_count; ++i) {
    const int32_t next = int32_t(uint32_t(x) + uint32_t(dx));
    img_line(image, x, row(i), next, row(i + 1), l.colour);
    img_vline_blend(image, x, row(i), bottom, l.colour, curtain_alpha);
    x = next;
  }
  img_vline_blend(image, x, row(l.point_count - 1), bottom, l.colour, curtain_alpha);
}

// A stack of curtains of one colour c can be drawn out of order. Blending
// c into c gives c, and the polylines write c, so a pixel that any
// polyline touches ends as c, and every other pixel is its old value
// blended k times, k being the number of curtain spans over it. So the
// spans are counted per column first, each pixel is blended once through
// a table of k-fold blends, and the polylines go on top.
namespace {
struct CurtainTables {
  uint32_t colour = 0xFFFFFFFFu;
  int32_t levels = 0;
  std::vector<uint8_t> channel[3];  // [k * 256 + v]: v blended k times
};

const CurtainTables& curtain_tables(uint32_t colour, int32_t levels) {
  // Rebuilt only when the colour or the stack changes; a pure memo.
  static thread_local CurtainTables t;
  if (t.colour == colour && t.levels >= levels) return t;
  t.colour = colour;
  t.levels = levels;
  for (int c = 0; c < 3; ++c) {
    const uint32_t target = (colour >> (16 - 8 * c)) & 0xFF;
    auto& tab = t.channel[c];
    tab.resize(size_t(levels + 1) * 256);
    for (uint32_t v = 0; v < 256; ++v) tab[v] = uint8_t(v);
    for (int32_t k = 1; k <= levels; ++k)
      for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t prev = tab[size_t(k - 1) * 256 + v];
        tab[size_t(k) * 256 + v] =
            uint8_t((prev * uint32_t(256 - curtain_alpha) + target * curtain_alpha) >> 8);
      }
  }
  return t;
}

void blend_stack(SineLine* const* lines, size_t count, Image* image, int32_t dx) {
  const int32_t w = image->width, h = image->height;
  int32_t most_points = 0;
  for (size_t l = 0; l < count; ++l) most_points = std::max(most_points, lines[l]->point_count);
  const CurtainTables& t = curtain_tables(lines[0]->colour, int32_t(count));
  const uint8_t* red = t.channel[0].data();
  const uint8_t* grn = t.channel[1].data();
  const uint8_t* blu = t.channel[2].data();
  std::vector<int32_t> diff(size_t(h) + 1, 0);
  for (int64_t i = 0; i < most_points && i * dx < w; ++i) {
    const int32_t x = int32_t(i * dx);
    int32_t first = h, last = -1;
    for (size_t l = 0; l < count; ++l) {
      const SineLine& line = *lines[l];
      if (i >= line.point_count) continue;
      const int64_t top = line.position.y;
      int64_t lo = int64_t(int32_t(uint32_t(sineline_y(line, int32_t(i))) + uint32_t(top)));
      int64_t hi = int64_t(int32_t(int64_t{top} + line.size.height - 1));
      if (lo > hi) std::swap(lo, hi);
      lo = std::max<int64_t>(lo, 0);
      hi = std::min<int64_t>(hi, h - 1);
      if (lo > hi) continue;
      ++diff[size_t(lo)];
      --diff[size_t(hi) + 1];
      first = std::min(first, int32_t(lo));
      last = std::max(last, int32_t(hi));
    }
    int32_t k = 0, last_k = -1;
    uint32_t last_in = 0, last_out = 0;
    uint32_t* p = image->pixels.data() + x;
    for (int32_t r = first; r <= last; ++r) {
      k += diff[size_t(r)];
      diff[size_t(r)] = 0;
      if (k == 0) continue;
      uint32_t& px = p[size_t(r) * size_t(w)];
      const uint32_t v = px;
      if (v != last_in || k != last_k) {
        const size_t base = size_t(k) * 256;
        last_in = v;
        last_k = k;
        last_out = uint32_t(red[base + ((v >> 16) & 0xFF)]) << 16 |
                   uint32_t(grn[base + ((v >> 8) & 0xFF)]) << 8 | blu[base + (v & 0xFF)];
      }
      px = last_out;
    }
    if (last >= 0) diff[size_t(last) + 1] = 0;
  }
}
}  // namespace

void sineline_draw_curtains(SineLine* const* lines, size_t count, Image* image, int32_t dx) {
  std::vector<SineLine*> drawn;
  drawn.reserve(count);
  bool one_colour = true;
  int64_t most_points = 0;
  for (size_t l = 0; l < count; ++l) {
    if (!usable(lines[l])) continue;
    if (!image) {
      sineline_error();
      continue;
    }
    if (lines[l]->point_count < 2) continue;
    if (!drawn.empty() && lines[l]->colour != drawn[0]->colour) one_colour = false;
    most_points = std::max<int64_t>(most_points, lines[l]->point_count);
    drawn.push_back(lines[l]);
  }
  if (drawn.empty()) return;
  // Columns must not wrap around 32 bits for the per-column count to hold.
  const bool fast = one_colour && drawn[0]->colour <= 0xFFFFFFu && dx >= 1 &&
                    most_points * dx <= INT32_MAX && image->width > 0 &&
                    image->height > 0 &&
                    image->pixels.size() == size_t(image->width) * size_t(image->height);
  if (!fast) {
    for (SineLine* line : drawn) sineline_draw_curtain(line, image, dx);
    return;
  }
  blend_stack(drawn.data(), drawn.size(), image, dx);
  for (SineLine* line : drawn) {
    const int32_t top = line->position.y;
    int32_t x = 0;
    for (int32_t i = 0; i + 1 < line->point_count; ++i) {
      const int32_t next = int32_t(uint32_t(x) + uint32_t(dx));
      img_line(image, x, int32_t(uint32_t(sineline_y(*line, i)) + uint32_t(top)), next,
               int32_t(uint32_t(sineline_y(*line, i + 1)) + uint32_t(top)), line->colour);
      x = next;
    }
  }
}
