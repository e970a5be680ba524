#include "effects/sineline.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

#if WIDE_AVX2_CODE
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
  // Only the heights: the columns are the caller's spacing.
  sine_terms_axis(l.points.data(), 1, l.point_count, h >> 1, l.phase1.y, l.phase2.y, l.phase3.y, l.amp1.y,
                  l.amp2.y, l.amp3.y, l.step1.y, l.step2.y, l.step3.y);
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
// blended k times, k being the number of curtain spans over it. So each
// span and each polyline run only marks where it starts and where it ends
// in a row-by-column difference array; a sweep down the rows keeps each
// column's running counts, and every pixel is written once.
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

// At most this many waves take the fast path: a column's counts then fit
// in a byte.
constexpr size_t most_stacked = 127;

// The sweep's working arrays, kept from frame to frame so that drawing
// allocates nothing once they have grown. The difference arrays hold a
// row per image row and one more, all zero between frames.
struct StackScratch {
  std::vector<int8_t> spans, runs;  // [row * w + x]
  std::vector<uint8_t> k, poly;     // the running counts of the current row
  std::vector<uint32_t> flat;       // a flat row's colour blended 0 .. count times, then c
  std::vector<int32_t> lo, hi;      // one wave's runs
};

// Rows lo[x] .. hi[x] (empty when lo > hi) of columns 0, dx, 2 dx, ...,
// clipped to the image, marked in a difference array of h + 1 rows and
// one spare cell: +1 where a run starts, -1 on the row after it. An empty
// run marks the spare cell both ways. first and last widen to take in the
// rows marked.
struct Marks {
  int8_t* d;
  int32_t w, h;
  int32_t first, last;
};

// lo and hi become the cells to mark; returns whether any run ends above
// the last row.
WIDE_FUNCTION(bool, run_cells, (int32_t* __restrict lo, int32_t* __restrict hi, int32_t n, int32_t w, int32_t h,
                          int32_t dx, int32_t& first, int32_t& last), (lo, hi, n, w, h, dx, first, last)) {
  int32_t f = first, l = last, inside = 0;
  const int32_t spare = (h + 1) * w;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t u = lo[i], v = hi[i];
    int32_t a = u < v ? u : v, b = u < v ? v : u;
    a = a > 0 ? a : 0;
    b = b < h - 1 ? b : h - 1;
    // An empty run may widen the bounds by rows without marks, which the
    // sweep leaves as they are.
    f = a < f ? a : f;
    l = b > l ? b : l;
    const int32_t x = i * dx;
    lo[i] = a <= b ? a * w + x : spare;
    hi[i] = a <= b ? (b + 1) * w + x : spare;
    inside |= int32_t(a <= b) & int32_t(b < h - 1);
  }
  first = f;
  last = l;
  return inside != 0;
}

// The row after the last is never swept, only cleared: when every run
// reaches the last row (as curtains hanging to the bottom edge do), their
// ends need no marks.
void mark(Marks& m, int32_t* lo, int32_t* hi, int32_t n, int32_t dx) {
  const bool ends = run_cells(lo, hi, n, m.w, m.h, dx, m.first, m.last);
  int8_t* d = m.d;
  if (ends) {
    for (int32_t i = 0; i < n; ++i) {
      ++d[lo[i]];
      --d[hi[i]];
    }
  } else {
    for (int32_t i = 0; i < n; ++i) ++d[lo[i]];
  }
}

// Each wave's curtain spans, from every point's row to the band's bottom.
void mark_spans(Marks& m, const SineLine& line, int32_t dx, int32_t* lo, int32_t* hi) {
  const int32_t top = line.position.y;
  const int32_t bottom = int32_t(int64_t{top} + line.size.height - 1);
  const int32_t n = int32_t(std::min<int64_t>(line.point_count, (int64_t{m.w} + dx - 1) / dx));
  const int32_t* y = line.points.data();
  for (int32_t i = 0; i < n; ++i) {
    lo[i] = int32_t(uint32_t(y[i]) + uint32_t(top));
    hi[i] = bottom;
  }
  mark(m, lo, hi, n, dx);
}

// The polyline at one column a point. The line walk from (x, y0) to
// (x + 1, y1) moves to the next column after its first max(1, r / 2)
// points, r being the rise |y1 - y0|, and never again. Both vertical runs
// a column gets, the end of the walk from the point before and the start
// of the walk to the next, hold the point's own row: one run a column.
// The runs stay between y0 and y1, so 32 bits (the rise unsigned) hold
// them.
struct Walk {
  int32_t start, from;  // the last row of column i's run, the first of column i + 1's
};
inline Walk walk(int32_t y0, int32_t y1) {
  const bool down = y1 < y0;
  const uint32_t r = down ? uint32_t(y0) - uint32_t(y1) : uint32_t(y1) - uint32_t(y0);
  const uint32_t j = r >> 1 > 0 ? (r >> 1) - 1 : 0;
  const int32_t start = int32_t(down ? uint32_t(y0) - j : uint32_t(y0) + j);
  const int32_t from = r == 0 ? y0 : int32_t(down ? uint32_t(y0) - j - 1 : uint32_t(y0) + j + 1);
  return {start, from};
}

// Column i's run: the start of the walk to the next point with the end of
// the walk from the one before, both worked out for each column on its
// own (two passes over one array would end in stores of some lanes only).
WIDE_FUNCTION(void, unit_runs, (const int32_t* __restrict heights, int32_t last, uint32_t top, int32_t* __restrict lo,
                          int32_t* __restrict hi), (heights, last, top, lo, hi)) {
  auto row = [&](int32_t i) { return int32_t(uint32_t(heights[i]) + top); };
  {
    const int32_t y0 = row(0);
    const Walk next = walk(y0, row(1));
    lo[0] = std::min(y0, next.start);
    hi[0] = std::max(y0, next.start);
  }
  int32_t i = 1;
#if defined(__wasm_simd128__)
  // clang leaves this loop scalar for the page: four columns a step, the
  // same wrapping sums and the same choices as selects.
  const v128_t zero = wasm_i32x4_splat(0), one = wasm_i32x4_splat(1), add_top = wasm_i32x4_splat(int32_t(top));
  auto walk4 = [&](v128_t y0, v128_t y1, v128_t& start, v128_t& from) {
    const v128_t down = wasm_i32x4_lt(y1, y0);
    const v128_t r = wasm_v128_bitselect(wasm_i32x4_sub(y0, y1), wasm_i32x4_sub(y1, y0), down);
    const v128_t half = wasm_u32x4_shr(r, 1);
    const v128_t j = wasm_i32x4_add(half, wasm_v128_not(wasm_i32x4_eq(half, zero)));  // half - 1 where half > 0
    const v128_t up = wasm_i32x4_add(y0, j), dn = wasm_i32x4_sub(y0, j);
    start = wasm_v128_bitselect(dn, up, down);
    const v128_t moved = wasm_v128_bitselect(wasm_i32x4_sub(dn, one), wasm_i32x4_add(up, one), down);
    from = wasm_v128_bitselect(y0, moved, wasm_i32x4_eq(r, zero));
  };
  for (; i + 4 <= last; i += 4) {
    const v128_t before_y = wasm_i32x4_add(wasm_v128_load(heights + i - 1), add_top);
    const v128_t y = wasm_i32x4_add(wasm_v128_load(heights + i), add_top);
    const v128_t after_y = wasm_i32x4_add(wasm_v128_load(heights + i + 1), add_top);
    v128_t unused, from, start;
    walk4(before_y, y, unused, from);
    walk4(y, after_y, start, unused);
    wasm_v128_store(lo + i, wasm_i32x4_min(wasm_i32x4_min(y, start), from));
    wasm_v128_store(hi + i, wasm_i32x4_max(wasm_i32x4_max(y, start), from));
  }
#endif
  for (; i < last; ++i) {
    const int32_t y = row(i);
    const Walk before = walk(row(i - 1), y), next = walk(y, row(i + 1));
    lo[i] = std::min(std::min(y, next.start), std::min(before.from, y));
    hi[i] = std::max(std::max(y, next.start), std::max(before.from, y));
  }
  const int32_t y = row(last);
  const Walk before = walk(row(last - 1), y);
  lo[last] = std::min(before.from, y);
  hi[last] = std::max(before.from, y);
}

void mark_unit_polyline(Marks& m, const SineLine& line, int32_t* lo, int32_t* hi) {
  const int32_t last = int32_t(std::min<int64_t>(line.point_count - 1, m.w));  // columns past w show nothing
  unit_runs(line.points.data(), last, uint32_t(line.position.y), lo, hi);
  mark(m, lo, hi, std::min(last + 1, m.w), 1);
}

// k[x] += spans, poly[x] += runs, both rows then cleared.
WIDE_FUNCTION(void, take_row, (uint8_t* __restrict k, uint8_t* __restrict poly, int8_t* __restrict spans,
                         int8_t* __restrict runs, int32_t w), (k, poly, spans, runs, w)) {
  for (int32_t x = 0; x < w; ++x) {
    k[x] = uint8_t(k[x] + uint8_t(spans[x]));
    poly[x] = uint8_t(poly[x] + uint8_t(runs[x]));
    spans[x] = 0;
    runs[x] = 0;
  }
}

WIDE_FUNCTION(bool, row_is_flat, (const uint32_t* p, int32_t w), (p, w)) {
  uint32_t differs = 0;
  for (int32_t x = 0; x < w; ++x) differs |= p[x] ^ p[0];
  return differs == 0;
}

// A flat row: each pixel is the table entry of its column's count, or the
// last entry (the wave colour) where a polyline runs.
void flat_row_base(uint32_t* p, const uint8_t* k, const uint8_t* poly, int32_t w, const uint32_t* flat,
                   size_t line_entry) {
  for (int32_t x = 0; x < w; ++x) p[x] = flat[poly[x] ? line_entry : k[x]];
}

#if WIDE_AVX2_CODE
// Thirty-two pixels at a time: their table indices as bytes, then eight at
// a time through the table held in registers, eight entries to each.
template <int chunks>
WIDE_AVX2 void flat_row_avx2(uint32_t* p, const uint8_t* k, const uint8_t* poly, int32_t w, const uint32_t* flat,
                             size_t line_entry) {
  __m256i table[chunks], above[chunks];
  for (int c = 0; c < chunks; ++c) {
    table[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flat + 8 * c));
    above[c] = _mm256_set1_epi32(8 * c - 1);
  }
  const __m256i line = _mm256_set1_epi8(char(line_entry));
  int32_t x = 0;
  for (; x + 32 <= w; x += 32) {
    const __m256i kk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + x));
    const __m256i pp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(poly + x));
    const __m256i idx8 = _mm256_blendv_epi8(line, kk, _mm256_cmpeq_epi8(pp, _mm256_setzero_si256()));
    const __m128i halves[2] = {_mm256_castsi256_si128(idx8), _mm256_extracti128_si256(idx8, 1)};
    for (int q = 0; q < 4; ++q) {
      const __m128i part = q & 1 ? _mm_srli_si128(halves[q >> 1], 8) : halves[q >> 1];
      const __m256i idx = _mm256_cvtepu8_epi32(part);
      __m256i out = _mm256_permutevar8x32_epi32(table[0], idx);
      for (int c = 1; c < chunks; ++c)
        out = _mm256_blendv_epi8(out, _mm256_permutevar8x32_epi32(table[c], idx), _mm256_cmpgt_epi32(idx, above[c]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + x + 8 * q), out);
    }
  }
  flat_row_base(p + x, k + x, poly + x, w - x, flat, line_entry);
}
#endif

#if defined(__wasm_simd128__)
// The page's sixteen pixels at a time: their table indices as bytes, and
// each byte of the pixels from a plane of that byte of every entry, sixteen
// entries to a swizzle (which gives 0 past its sixteen).
template <bool wide>
void flat_row_wasm(uint32_t* p, const uint8_t* k, const uint8_t* poly, int32_t w, const uint32_t* flat,
                   size_t line_entry) {
  alignas(16) uint8_t planes[4][32] = {};
  for (size_t j = 0; j <= line_entry; ++j)
    for (int b = 0; b < 4; ++b) planes[b][j] = uint8_t(flat[j] >> (8 * b));
  v128_t lo[4], hi[4];
  for (int b = 0; b < 4; ++b) {
    lo[b] = wasm_v128_load(planes[b]);
    hi[b] = wasm_v128_load(planes[b] + 16);
  }
  const v128_t line = wasm_i8x16_splat(int8_t(line_entry)), zero = wasm_i8x16_splat(0);
  const v128_t sixteen = wasm_i8x16_splat(16);
  int32_t x = 0;
  for (; x + 16 <= w; x += 16) {
    const v128_t idx = wasm_v128_bitselect(wasm_v128_load(k + x), line, wasm_i8x16_eq(wasm_v128_load(poly + x), zero));
    const v128_t above = wasm_i8x16_sub(idx, sixteen);  // entries 0 .. 15 wrap past 239
    v128_t byte[4];
    for (int b = 0; b < 4; ++b) {
      byte[b] = wasm_i8x16_swizzle(lo[b], idx);
      if (wide) byte[b] = wasm_v128_or(byte[b], wasm_i8x16_swizzle(hi[b], above));
    }
    const v128_t low0 = wasm_i8x16_shuffle(byte[0], byte[1], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t low1 = wasm_i8x16_shuffle(byte[0], byte[1], 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const v128_t high0 = wasm_i8x16_shuffle(byte[2], byte[3], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t high1 = wasm_i8x16_shuffle(byte[2], byte[3], 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    wasm_v128_store(p + x, wasm_i16x8_shuffle(low0, high0, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(p + x + 4, wasm_i16x8_shuffle(low0, high0, 4, 12, 5, 13, 6, 14, 7, 15));
    wasm_v128_store(p + x + 8, wasm_i16x8_shuffle(low1, high1, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(p + x + 12, wasm_i16x8_shuffle(low1, high1, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  flat_row_base(p + x, k + x, poly + x, w - x, flat, line_entry);
}
#endif

void flat_row(uint32_t* p, const uint8_t* k, const uint8_t* poly, int32_t w, const uint32_t* flat,
              size_t line_entry) {
#if defined(__wasm_simd128__)
  // Up to 32 entries: stacks of up to 30 waves.
  if (line_entry < 16) return flat_row_wasm<false>(p, k, poly, w, flat, line_entry);
  if (line_entry < 32) return flat_row_wasm<true>(p, k, poly, w, flat, line_entry);
#endif
#if WIDE_AVX2_CODE
  // Up to three groups of eight entries: stacks of up to 22 waves.
  if (wide_avx2() && line_entry < 8) return flat_row_avx2<1>(p, k, poly, w, flat, line_entry);
  if (wide_avx2() && line_entry < 16) return flat_row_avx2<2>(p, k, poly, w, flat, line_entry);
  if (wide_avx2() && line_entry < 24) return flat_row_avx2<3>(p, k, poly, w, flat, line_entry);
#endif
  flat_row_base(p, k, poly, w, flat, line_entry);
}

void draw_stack(SineLine* const* lines, size_t count, Image* image, int32_t dx) {
  const int32_t w = image->width, h = image->height;
  static thread_local StackScratch scratch;
  StackScratch& sc = scratch;
  const size_t cells = (size_t(h) + 1) * size_t(w) + 1;
  if (sc.spans.size() < cells) {
    sc.spans.assign(cells, 0);
    sc.runs.assign(cells, 0);
  }
  Marks spans{sc.spans.data(), w, h, h, -1}, runs{sc.runs.data(), w, h, h, -1};
  sc.lo.resize(size_t(w) + 1);
  sc.hi.resize(sc.lo.size());
  for (size_t l = 0; l < count; ++l) {
    mark_spans(spans, *lines[l], dx, sc.lo.data(), sc.hi.data());
    if (dx == 1) mark_unit_polyline(runs, *lines[l], sc.lo.data(), sc.hi.data());
  }
  const int32_t first = std::min(spans.first, runs.first), last = std::max(spans.last, runs.last);
  if (last < first) return;
  sc.k.assign(size_t(w), 0);
  sc.poly.assign(size_t(w), 0);
  const CurtainTables* tables = nullptr;
  const uint32_t colour = lines[0]->colour;
  // The table of a flat row: its colour blended 0 .. count times, then the
  // wave colour, padded to whole groups of eight.
  const size_t line_entry = count + 1;
  bool flat_valid = false;
  std::vector<uint32_t>& flat = sc.flat;
  flat.assign((line_entry / 8 + 1) * 8, colour);
  for (int32_t r = first; r <= last; ++r) {
    uint32_t* p = &image->pixels[size_t(r) * size_t(w)];
    const size_t at = size_t(r) * size_t(w);
    take_row(sc.k.data(), sc.poly.data(), sc.spans.data() + at, sc.runs.data() + at, w);
    if (row_is_flat(p, w)) {
      if (!flat_valid || flat[0] != p[0]) {
        flat[0] = p[0];
        for (size_t j = 1; j <= count; ++j) flat[j] = curtain_blend(flat[j - 1], colour);
        flat_valid = true;
      }
      flat_row(p, sc.k.data(), sc.poly.data(), w, flat.data(), line_entry);
      continue;
    }
    if (!tables) tables = &curtain_tables(colour, int32_t(count));
    const uint8_t* red = tables->channel[0].data();
    const uint8_t* grn = tables->channel[1].data();
    const uint8_t* blu = tables->channel[2].data();
    for (int32_t x = 0; x < w; ++x) {
      if (sc.poly[size_t(x)]) {
        p[x] = colour;
        continue;
      }
      const size_t n = sc.k[size_t(x)];
      if (n == 0) continue;
      const uint32_t v = p[x];
      const size_t base = n * 256;
      p[x] = uint32_t(red[base + ((v >> 16) & 0xFF)]) << 16 |
             uint32_t(grn[base + ((v >> 8) & 0xFF)]) << 8 | blu[base + (v & 0xFF)];
    }
  }
  // The ends marked just past the last row (at most row h) were never
  // swept, nor was the spare cell.
  const size_t at = size_t(last + 1) * size_t(w);
  std::fill_n(sc.spans.data() + at, w, 0);
  std::fill_n(sc.runs.data() + at, w, 0);
  sc.spans[cells - 1] = sc.runs[cells - 1] = 0;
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
  const bool fast = one_colour && drawn[0]->colour <= 0xFFFFFFu && dx >= 1 && drawn.size() <= most_stacked &&
                    most_points * dx <= INT32_MAX && image->width > 0 &&
                    image->height > 0 && (int64_t{image->height} + 1) * image->width < INT32_MAX &&
                    image->pixels.size() == size_t(image->width) * size_t(image->height);
  if (!fast) {
    for (SineLine* line : drawn) sineline_draw_curtain(line, image, dx);
    return;
  }
  draw_stack(drawn.data(), drawn.size(), image, dx);
  if (dx == 1) return;  // the polylines were part of the sweep
  const ImgWriter out(image);
  const uint32_t c = drawn[0]->colour;
  for (SineLine* line : drawn) {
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
