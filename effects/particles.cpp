#include "effects/particles.hpp"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#include "raster/report.hpp"
#include "raster/sse2.hpp"
#include "raster/wide_loops.hpp"

#if WIDE_AVX2_CODE
#include <immintrin.h>
#endif

bool particles_report_on = false;

namespace {
std::unique_ptr<Random> module_random;

void particles_error() { report(particles_report_on, "PARTIXEL error\n"); }

bool ready(const Particles* p) {
  if (!p || !p->image) {
    particles_error();
    return false;
  }
  return true;
}

bool is_spark(uint32_t p) { return (p & 0xFFFF) == 0 && (p & 0xFF0000) != 0; }
bool is_water(uint32_t p) { return (p & 0xFFFF00) == 0 && (p & 0xFF) != 0; }

// The image's pixels when the record describes them; otherwise nothing is
// read or written (an image without pixels reads 0 everywhere).
uint32_t* field(const Particles* p) {
  Image& im = *p->image;
  if (im.width <= 0 || im.height <= 0 || im.pixels.size() < size_t(im.width) * size_t(im.height))
    return nullptr;
  return im.pixels.data();
}

// Which of the `lanes` lanes from x on hold water with an empty pixel
// below, right or left (needs 1 <= x and x + lanes < width). Most blocks
// hold no water at all: that is tested first, and alone. Eight vectors a
// block: most of the scan's cost is per block, not per lane.
struct BaseTest {
#if SSE2_CODE
  static constexpr int32_t lanes = 32;
#else
  static constexpr int32_t lanes = 16;
#endif
  static uint64_t movable(const uint32_t* row, const uint32_t* below, int32_t x, uint32_t c) {
#if SSE2_CODE
    auto load = [](const uint32_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i vc = _mm_set1_epi32(int32_t(c)), zero = _mm_setzero_si128();
    __m128i eq[lanes / 4], any = zero;
    for (int k = 0; k < lanes / 4; ++k) {
      eq[k] = _mm_cmpeq_epi32(load(row + x + 4 * k), vc);
      any = _mm_or_si128(any, eq[k]);
    }
    if (!_mm_movemask_epi8(any)) return 0;
    uint64_t m = 0;
    for (int k = 0; k < lanes / 4; ++k) {
      const int32_t at = x + 4 * k;
      const __m128i open = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(load(row + at - 1), zero),
                                                     _mm_cmpeq_epi32(load(row + at + 1), zero)),
                                        _mm_cmpeq_epi32(load(below + at), zero));
      m |= uint64_t(uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(eq[k], open))))) << (4 * k);
    }
    return m;
#else
    uint64_t m = 0;
    for (int32_t k = 0; k < lanes; ++k)
      m |= uint64_t(uint32_t(row[x + k] == c) &
                    (uint32_t(below[x + k] == 0) | uint32_t(row[x + k + 1] == 0) | uint32_t(row[x + k - 1] == 0)))
           << k;
    return m;
#endif
  }
};

#if WIDE_AVX2_CODE
// The same eight vectors a block, of 256 bits: 64 lanes.
struct Avx2Test {
  static constexpr int32_t lanes = 64;
  WIDE_AVX2 static __m256i load(const uint32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  // Lanes whose left, right or lower neighbour is empty.
  WIDE_AVX2 static __m256i open(const uint32_t* row, const uint32_t* below, int32_t at) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(load(row + at - 1), zero),
                                           _mm256_cmpeq_epi32(load(row + at + 1), zero)),
                           _mm256_cmpeq_epi32(load(below + at), zero));
  }
  WIDE_AVX2 static uint64_t movable(const uint32_t* row, const uint32_t* below, int32_t x, uint32_t c) {
    const __m256i vc = _mm256_set1_epi32(int32_t(c));
    __m256i eq[lanes / 8];
    for (int k = 0; k < lanes / 8; ++k) eq[k] = _mm256_cmpeq_epi32(load(row + x + 8 * k), vc);
    __m256i any = eq[0];
    for (int k = 1; k < lanes / 8; ++k) any = _mm256_or_si256(any, eq[k]);
    if (_mm256_testz_si256(any, any)) return 0;
    uint64_t m = 0;
    for (int k = 0; k < lanes / 8; ++k)
      m |= uint64_t(uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(eq[k], open(row, below, x + 8 * k))))))
           << (8 * k);
    return m;
  }
};
#endif

// The steps act only on some pixels: water with an empty pixel below, right
// or left (outside the image counts as empty), and sparks. A step finds
// them a block of lanes at a time and keeps the found set while it works through it in
// scan order, re-testing after each move only what that move can change.
// Moving in the scan direction, a particle is found again at its new place.
template <class Test>
struct WaterRow {
  uint32_t* row;
  const uint32_t* below;  // zeros under the bottom row
  uint32_t* fall_to;      // the row below, none under the bottom row
  int32_t width;
  uint32_t c;

  bool empty(int32_t x) const { return x < 0 || x >= width || row[x] == 0; }
  bool movable(int32_t x) const { return row[x] == c && (below[x] == 0 || empty(x + 1) || empty(x - 1)); }
  // Needs 1 <= x < width - 1.
  uint32_t movable_inside(int32_t x) const {
    return uint32_t(row[x] == c) & (uint32_t(below[x] == 0) | uint32_t(row[x + 1] == 0) | uint32_t(row[x - 1] == 0));
  }
  static constexpr int32_t lanes = Test::lanes;
  // Lanes x .. x + lanes - 1; needs 1 <= x and x + lanes < width.
  uint64_t movable_block(int32_t x) const { return Test::movable(row, below, x, c); }

  // Moves the particle at x as the step does, scanning in direction dir, and
  // returns the next place to look at.
  int32_t act(int32_t x, int32_t dir) const {
    const bool fall = below[x] == 0;
    const bool onward = !fall && empty(x + dir);
    uint32_t* to_row = fall ? fall_to : row;
    const int32_t to = fall ? x : onward ? x + dir : x - dir;
    if (to_row && to >= 0 && to < width) to_row[to] = c;
    row[x] = 0;
    if (onward) return x + dir;  // visited again at its new place
    // Each following particle with water ahead and something below steps
    // back into the gap the previous one left: the run closes up at once.
    int32_t k = x + dir;
    while (k + dir >= 0 && k + dir < width && row[k] == c && row[k + dir] == c && below[k] != 0) k += dir;
    if (k != x + dir) {
      row[x] = c;
      row[k - dir] = 0;
    }
    return k;
  }

  // After act returns `next`, only the states of `next` and the one after it
  // can have changed among the pixels still to come. The edge columns are
  // tested one by one: one of their neighbours is outside.
  // The found set of the block of lanes base .. base + lanes - 1, worked
  // through in scan order; returns where the scan goes on after the block.
  int32_t right_block(int32_t base, uint64_t m) const {
    while (m) {
      const int32_t at = base + std::countr_zero(m);
      const int32_t next = act(at, 1);
      if (next == at + 1 && row[next] != c) {  // fell or stepped back: nothing ahead changed
        m &= m - 1;
        continue;
      }
      if (next >= base + lanes) return next;
      const int32_t lane = next - base;
      m &= lane + 2 < 64 ? ~uint64_t{0} << (lane + 2) : 0;
      m |= uint64_t(movable_inside(next)) << lane;
      if (lane < lanes - 1) m |= uint64_t(movable_inside(next + 1)) << (lane + 1);
    }
    return base + lanes;
  }

  int32_t left_block(int32_t base, uint64_t m) const {
    while (m) {
      const int32_t lane_at = std::bit_width(m) - 1;
      const int32_t next = act(base + lane_at, -1);
      if (next == base + lane_at - 1 && row[next] != c) {
        m ^= uint64_t{1} << lane_at;
        continue;
      }
      if (next < base) return next;
      const int32_t lane = next - base;
      m &= lane > 0 ? (uint64_t{1} << (lane - 1)) - 1 : 0;
      m |= uint64_t(movable_inside(next)) << lane;
      if (lane > 0) m |= uint64_t(movable_inside(next - 1)) << (lane - 1);
    }
    return base - 1;
  }

  // After act returns `next`, only the states of `next` and the one after it
  // can have changed among the pixels still to come. The edge columns are
  // tested one by one: one of their neighbours is outside. Short of the far
  // edge, one last block overlaps the one before and takes only the lanes
  // not yet scanned.
  void flow_right() const {
    int32_t x = 0;
    while (x < 1 && x < width) x = movable(x) ? act(x, 1) : x + 1;
    while (x + lanes < width) x = right_block(x, movable_block(x));
    if (width >= lanes + 2 && x >= 1 && x < width - 1) {
      const int32_t base = width - lanes - 1;
      x = right_block(base, movable_block(base) & (~uint64_t{0} << (x - base)));
    }
    while (x < width) x = movable(x) ? act(x, 1) : x + 1;
  }

  void flow_left() const {
    int32_t x = width - 1;
    while (x >= width - 1 && x >= 0) x = movable(x) ? act(x, -1) : x - 1;
    while (x >= lanes) x = left_block(x - lanes + 1, movable_block(x - lanes + 1));
    if (width >= lanes + 2 && x >= 1 && x <= width - 2) x = left_block(1, movable_block(1) & ((uint64_t{1} << x) - 1));
    while (x >= 0) x = movable(x) ? act(x, -1) : x - 1;
  }
};

// Lanes x .. x + 15 that hold sparks; needs x + 16 <= width.
uint32_t sparks16(const uint32_t* row, int32_t x) {
#if SSE2_CODE
  const __m128i zero = _mm_setzero_si128(), channels = _mm_set1_epi32(0xFFFFFF), red_only = _mm_set1_epi32(0xFFFF);
  __m128i hit[4], any = zero;
  for (int k = 0; k < 4; ++k) {
    const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4 * k)), channels);
    // Per pixel, which 16-bit half is 0: a spark has green-blue 0, red not.
    hit[k] = _mm_cmpeq_epi32(_mm_cmpeq_epi16(p, zero), red_only);
    any = _mm_or_si128(any, hit[k]);
  }
  if (!_mm_movemask_epi8(any)) return 0;
  uint32_t m = 0;
  for (int k = 0; k < 4; ++k) m |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(hit[k]))) << (4 * k);
  return m;
#else
  uint32_t m = 0;
  for (int32_t k = 0; k < 16; ++k) m |= uint32_t(is_spark(row[x + k])) << k;
  return m;
#endif
}

// Bit x of bits[x / 64]: whether row[x] holds a spark.
void spark_bits_base(const uint32_t* row, int32_t width, uint64_t* bits, int32_t words) {
  for (int32_t i = 0; i < words; ++i) bits[i] = 0;
  int32_t x = 0;
  for (; x + 16 <= width; x += 16) bits[x >> 6] |= uint64_t(sparks16(row, x)) << (x & 63);
  for (; x < width; ++x) bits[x >> 6] |= uint64_t(is_spark(row[x])) << (x & 63);
}

#if WIDE_AVX2_CODE
// The same test 32 lanes at a time.
WIDE_AVX2 uint32_t sparks32_avx2(const uint32_t* at) {
  const __m256i zero = _mm256_setzero_si256(), channels = _mm256_set1_epi32(0xFFFFFF);
  const __m256i red_only = _mm256_set1_epi32(0xFFFF);
  uint32_t m = 0;
  for (int k = 0; k < 4; ++k) {
    const __m256i p = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8 * k)), channels);
    const __m256i hit = _mm256_cmpeq_epi32(_mm256_cmpeq_epi16(p, zero), red_only);
    m |= uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(hit))) << (8 * k);
  }
  return m;
}

WIDE_AVX2 void spark_bits_avx2(const uint32_t* row, int32_t width, uint64_t* bits, int32_t words) {
  for (int32_t i = 0; i < words; ++i) bits[i] = 0;
  int32_t x = 0;
  for (; x + 32 <= width; x += 32) bits[x >> 6] |= uint64_t(sparks32_avx2(row + x)) << (x & 63);
  for (; x < width; ++x) bits[x >> 6] |= uint64_t(is_spark(row[x])) << (x & 63);
}
#endif

void spark_bits(const uint32_t* row, int32_t width, uint64_t* bits, int32_t words) {
#if WIDE_AVX2_CODE
  if (wide_avx2()) return spark_bits_avx2(row, width, bits, words);
#endif
  spark_bits_base(row, width, bits, words);
}

template <int Dir, class Test>
void flow(Particles* p) {
  if (!ready(p)) return;
  uint32_t* pixels = field(p);
  // Water of colour 0 only ever writes 0 over 0.
  if (!pixels || p->color == 0) return;
  const int32_t w = p->image->width, h = p->image->height;
  const std::vector<uint32_t> outside(size_t(w), 0);  // what the bottom row has below it
  for (int32_t y = h - 1; y >= 0; --y) {
    uint32_t* row = pixels + size_t(y) * size_t(w);
    const bool bottom = y + 1 == h;
    const WaterRow<Test> r{row, bottom ? outside.data() : row + w, bottom ? nullptr : row + w, w, p->color};
    if constexpr (Dir > 0)
      r.flow_right();
    else
      r.flow_left();
  }
}
}  // namespace

std::unique_ptr<Particles> particles_new() {
  std::unique_ptr<Particles> p(new (std::nothrow) Particles);
  if (!p) {
    particles_error();
    return nullptr;
  }
  if (!module_random) module_random = random_new();
  return p;
}

void particles_free(std::unique_ptr<Particles>& p) { p.reset(); }

Random* particles_random() { return module_random.get(); }
void particles_reset_random() { module_random.reset(); }

void particles_set_random(const Random* value) {
  if (!value) {
    module_random.reset();
    return;
  }
  if (!module_random) module_random = std::make_unique<Random>();
  *module_random = *value;
}

namespace {
#if WIDE_AVX2_CODE
// The whole step built for AVX2, every call in it inlined.
WIDE_AVX2 __attribute__((flatten)) void flow_right_avx2(Particles* p) { flow<1, Avx2Test>(p); }
WIDE_AVX2 __attribute__((flatten)) void flow_left_avx2(Particles* p) { flow<-1, Avx2Test>(p); }
#endif
}  // namespace

void particles_flow_right(Particles* p) {
#if WIDE_AVX2_CODE
  if (wide_avx2()) return flow_right_avx2(p);
#endif
  flow<1, BaseTest>(p);
}

void particles_flow_left(Particles* p) {
#if WIDE_AVX2_CODE
  if (wide_avx2()) return flow_left_avx2(p);
#endif
  flow<-1, BaseTest>(p);
}

namespace {
// The spark step over the rows flagged in `rows` (all of them when null),
// flagging in `after` each row it leaves a spark in.
void sparks_over(Particles* p, const uint8_t* rows, uint8_t* after) {
  if (!ready(p)) return;
  uint32_t* pixels = field(p);
  if (!pixels) return;
  const int32_t w = p->image->width, h = p->image->height;
  Random* r = module_random.get();
  // A row's sparks are found in one pass. Of the pixels still to come in
  // the row, a spark can change only the next one: its bit is taken again.
  const int32_t words = (w + 63) / 64;
  static thread_local std::vector<uint64_t> bits;
  bits.resize(size_t(words));
  for (int32_t y = 0; y < h; ++y) {
    if (rows && !rows[y]) continue;
    uint32_t* row = pixels + size_t(y) * size_t(w);
    spark_bits(row, w, bits.data(), words);
    for (int32_t i = 0; i < words; ++i)
      while (bits[size_t(i)]) {
        uint64_t& word = bits[size_t(i)];
        const int32_t x = i * 64 + std::countr_zero(word);
        word &= word - 1;
        const uint32_t spark = row[x];
        const int32_t up = int32_t(random_next(r) % 5);
        const int32_t side = int32_t(random_next(r) % 3) - 1;
        const int32_t tx = x + side, ty = y - up;
        uint32_t* target = tx >= 0 && tx < w && ty >= 0 ? pixels + size_t(ty) * size_t(w) + size_t(tx) : nullptr;
        const uint32_t q = target ? *target : 0;
        if (q == 0) {
          if (target) {
            *target = rgb_sub(spark, 0x070000);
            if (after) after[ty] |= uint8_t(is_spark(*target));
          }
          row[x] = 0;
        } else if (is_spark(q)) {
          *target = rgb_add(q, 0xF00000);  // onto itself too: then cleared
          if (after) after[ty] = 1;
          row[x] = 0;
        } else if (is_water(q)) {
          *target = 0x808080;
          if (after) after[y] = 1;
        } else {
          row[x] = 0;
        }
        if (ty == y && tx == x + 1 && tx < w) {
          const uint64_t bit = uint64_t{1} << (tx & 63);
          uint64_t& next = bits[size_t(tx >> 6)];
          next = is_spark(row[tx]) ? next | bit : next & ~bit;
        }
      }
  }
}
}  // namespace

void particles_sparks(Particles* p) { sparks_over(p, nullptr, nullptr); }

void particles_sparks_in_rows(Particles* p, std::vector<uint8_t>& rows) {
  if (!p || !p->image) return sparks_over(p, nullptr, nullptr);
  const size_t h = size_t(std::max(p->image->height, 0));
  if (rows.size() != h) rows.assign(h, 1);
  static thread_local std::vector<uint8_t> after;
  after.assign(h, 0);
  sparks_over(p, rows.data(), after.data());
  rows.swap(after);
}
