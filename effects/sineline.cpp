#include "effects/sineline.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

bool sineline_report_on = false;

namespace {
void sineline_error() { report(sineline_report_on, "SINELINE error\n"); }

bool usable(const SineLine* line) {
  if (line && !line->points.empty()) return true;
  sineline_error();
  return false;
}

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
  sine_term_randomize(l.phase1, l.speed1, l.step1, {16, 3, 3, 8, 3, 4, 1});
  l.amp1 = {w / 2, h / 2};
  // The second term always runs backwards.
  sine_term_randomize(l.phase2, l.speed2, l.step2, {8, -2, -2, 16, -4, -5, -1});
  l.amp2 = {w / 4, h / 4};
  sine_term_randomize(l.phase3, l.speed3, l.step3, {4, 1, 1, 32, 5, 6, 1});
  l.amp3 = {w / 8, h / 8};
}

void sineline_advance(SineLine* line) {
  if (!usable(line)) return;
  SineLine& l = *line;
  const int32_t w = l.size.width, h = l.size.height;
  l.amp1 = {w >> 1, h >> 1};
  l.amp2 = {w >> 2, h >> 2};
  l.amp3 = {w >> 3, h >> 3};
  // By value: a store to the points could otherwise alias the record's
  // fields and make the compiler reload them at every point.
  sine_terms_points(l.points.data(), l.point_count, w >> 1, h >> 1, l.phase1, l.phase2, l.phase3, l.amp1,
                 l.amp2, l.amp3, l.step1, l.step2, l.step3);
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

// One blend of every channel towards the colour, as a curtain span does it.
uint32_t curtain_blend(uint32_t p, uint32_t colour) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = (p >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
    out |= ((a * uint32_t(256 - curtain_alpha) + c * curtain_alpha) >> 8) << shift;
  }
  return out;
}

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

// Rows are swept from the top of the stack down, with each column's count
// of spans over the current row. A row that is one flat colour, as the sky
// usually is, takes its results from a short table of that colour blended
// 0, 1, 2, ... times.
struct Span {
  int32_t x, lo, hi;
};
struct Event {
  int32_t x, step;
};
// The sweep's working arrays, kept from frame to frame so that drawing
// allocates nothing once they have grown.
struct StackScratch {
  std::vector<Span> spans;
  std::vector<uint32_t> at, fill;
  std::vector<Event> events;
  std::vector<int32_t> k;
  std::vector<uint32_t> flat, cur;
};

WIDE_LOOPS void blend_stack(SineLine* const* lines, size_t count, Image* image, int32_t dx) {
  const int32_t w = image->width, h = image->height;
  static thread_local StackScratch scratch;
  std::vector<Span>& spans = scratch.spans;
  spans.clear();
  int32_t first = h, last = -1;
  for (size_t l = 0; l < count; ++l) {
    const SineLine& line = *lines[l];
    const int64_t top = line.position.y;
    const int64_t bottom = int32_t(top + line.size.height - 1);
    for (int64_t i = 0; i < line.point_count && i * dx < w; ++i) {
      int64_t lo = int32_t(uint32_t(sineline_y(line, int32_t(i))) + uint32_t(top)), hi = bottom;
      if (lo > hi) std::swap(lo, hi);
      lo = std::max<int64_t>(lo, 0);
      hi = std::min<int64_t>(hi, h - 1);
      if (lo > hi) continue;
      spans.push_back({int32_t(i * dx), int32_t(lo), int32_t(hi)});
      first = std::min(first, int32_t(lo));
      last = std::max(last, int32_t(hi));
    }
  }
  if (last < first) return;
  // Each span starts counting at its top row and stops after its bottom
  // row: two events, sorted by row (a counting sort).
  const size_t rows = size_t(last - first) + 2;
  std::vector<uint32_t>& at = scratch.at;
  at.assign(rows + 1, 0);
  for (const Span& s : spans) {
    ++at[size_t(s.lo - first) + 1];
    ++at[size_t(s.hi - first) + 2];
  }
  for (size_t r = 1; r <= rows; ++r) at[r] += at[r - 1];
  std::vector<Event>& events = scratch.events;
  events.resize(spans.size() * 2);
  {
    std::vector<uint32_t>& fill = scratch.fill;
    fill.assign(at.begin(), at.end() - 1);
    for (const Span& s : spans) {
      events[fill[size_t(s.lo - first)]++] = {s.x, 1};
      events[fill[size_t(s.hi - first) + 1]++] = {s.x, -1};
    }
  }
  std::vector<int32_t>& k = scratch.k;
  k.assign(size_t(w), 0);
  const CurtainTables* tables = nullptr;
  const uint32_t colour = lines[0]->colour;
  // While rows are flat in one colour, cur holds the finished row: it
  // changes only in the columns where a span starts or ends, and each row
  // is a plain copy of it.
  bool cur_valid = false;
  uint32_t flat_colour = 0;
  std::vector<uint32_t>& flat = scratch.flat;  // flat_colour blended 0 .. count times
  std::vector<uint32_t>& cur = scratch.cur;
  cur.assign(size_t(w), 0);
  for (int32_t r = first; r <= last; ++r) {
    uint32_t* p = &image->pixels[size_t(r) * size_t(w)];
    const Event* e = events.data() + at[size_t(r - first)];
    const Event* end = events.data() + at[size_t(r - first) + 1];
    if (cur_valid)
      for (; e != end; ++e) cur[size_t(e->x)] = flat[size_t(k[size_t(e->x)] += e->step)];
    else
      for (; e != end; ++e) k[size_t(e->x)] += e->step;
    uint32_t differs = 0;
    for (int32_t x = 0; x < w; ++x) differs |= p[x] ^ p[0];
    if (differs == 0) {
      if (!cur_valid || flat_colour != p[0]) {
        flat_colour = p[0];
        flat.assign(1, flat_colour);
        for (size_t j = 1; j <= count; ++j) flat.push_back(curtain_blend(flat.back(), colour));
        for (int32_t x = 0; x < w; ++x) cur[size_t(x)] = flat[k[size_t(x)]];
        cur_valid = true;
      }
      std::memcpy(p, cur.data(), size_t(w) * sizeof(uint32_t));
      continue;
    }
    if (!tables) tables = &curtain_tables(colour, int32_t(count));
    const uint8_t* red = tables->channel[0].data();
    const uint8_t* grn = tables->channel[1].data();
    const uint8_t* blu = tables->channel[2].data();
    for (int32_t x = 0; x < w; ++x) {
      const size_t n = k[size_t(x)];
      if (n == 0) continue;
      const uint32_t v = p[x];
      const size_t base = n * 256;
      p[x] = uint32_t(red[base + ((v >> 16) & 0xFF)]) << 16 |
             uint32_t(grn[base + ((v >> 8) & 0xFF)]) << 8 | blu[base + (v & 0xFF)];
    }
  }
}

// The polyline at one column a point. The line walk from (x, y0) to
// (x + 1, y1) moves to the next column after its first max(1, m / 2)
// points, m being the rise |y1 - y0|, and never again: two vertical runs,
// each clipped to the image.
template <bool clip>
void unit_polyline_on(uint32_t* px, int64_t w, int64_t h, const SineLine& line, uint32_t c, int64_t last) {
  auto run = [&](int64_t col, int64_t from, int64_t to) {
    if (clip && (col < 0 || col >= w)) return;
    int64_t lo = std::min(from, to), hi = std::max(from, to);
    if (clip) {
      lo = std::max<int64_t>(lo, 0);
      hi = std::min<int64_t>(hi, h - 1);
    }
    uint32_t* p = px + size_t(lo > hi ? 0 : lo) * size_t(w) + size_t(col);
    for (int64_t y = lo; y <= hi; ++y, p += w) *p = c;
  };
  const uint32_t top = uint32_t(line.position.y);
  int64_t y0 = int32_t(uint32_t(sineline_y(line, 0)) + top);
  for (int64_t i = 0; i < last; ++i) {
    const int64_t y1 = int32_t(uint32_t(sineline_y(line, int32_t(i + 1))) + top);
    const int64_t rise = y1 - y0, m = rise < 0 ? -rise : rise, sy = rise < 0 ? -1 : 1;
    const int64_t j = std::max<int64_t>(0, (m >> 1) - 1);
    run(i, y0, y0 + sy * j);
    if (m == 0)
      run(i + 1, y0, y0);
    else
      run(i + 1, y0 + sy * (j + 1), y1);
    y0 = y1;
  }
}

void unit_polyline(Image* image, const SineLine& line, uint32_t c) {
  const int64_t w = image->width, h = image->height;
  const int64_t last = std::min<int64_t>(line.point_count - 1, w);  // columns past w show nothing
  // A wave inside its band, as the show's always are, needs no clipping.
  bool inside = last < w;
  const uint32_t top = uint32_t(line.position.y);
  for (int64_t i = 0; inside && i <= last; ++i)
    inside = uint32_t(int32_t(uint32_t(sineline_y(line, int32_t(i))) + top)) < uint64_t(h);
  if (inside)
    unit_polyline_on<false>(image->pixels.data(), w, h, line, c, last);
  else
    unit_polyline_on<true>(image->pixels.data(), w, h, line, c, last);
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
  const bool fast = one_colour && drawn[0]->colour <= 0xFFFFFFu && dx >= 1 && drawn.size() < 256 &&
                    most_points * dx <= INT32_MAX && image->width > 0 &&
                    image->height > 0 &&
                    image->pixels.size() == size_t(image->width) * size_t(image->height);
  if (!fast) {
    for (SineLine* line : drawn) sineline_draw_curtain(line, image, dx);
    return;
  }
  blend_stack(drawn.data(), drawn.size(), image, dx);
  const ImgWriter out(image);
  const uint32_t c = drawn[0]->colour;
  for (SineLine* line : drawn) {
    if (dx == 1) {
      unit_polyline(image, *line, c);
      continue;
    }
    const uint32_t top = uint32_t(line->position.y);
    int32_t x = 0;
    for (int32_t i = 0; i + 1 < line->point_count; ++i) {
      const int32_t next = int32_t(uint32_t(x) + uint32_t(dx));
      const int32_t y0 = int32_t(uint32_t(sineline_y(*line, i)) + top);
      const int32_t y1 = int32_t(uint32_t(sineline_y(*line, i + 1)) + top);
      img_walk_line(x, y0, next, y1, [&](int32_t px, int32_t py) { out.put(px, py, c); });
      x = next;
    }
  }
}
