#include "effects/ball.hpp"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <new>
#include <type_traits>
#include <vector>

#include "raster/numeric.hpp"
#include "raster/report.hpp"
#include "raster/sse2.hpp"

bool ball_report_on = false;

namespace {
void ball_error() { report(ball_report_on, "BALL3D error\n"); }

constexpr int32_t steps = sine_size / 2;

int32_t sin_at(int32_t k) { return sine_table[size_t(k & sine_mask)]; }
int32_t cos_at(int32_t k) { return sine_table[size_t((k + sine_size / 4) & sine_mask)]; }

// 64-bit product: the result fits 32 bits for every radius.
int32_t scale(int32_t sine, int32_t length) { return int32_t((int64_t{sine} * length) >> 15); }

// 128-bit sum: three products of 32-bit factors can pass 2^63.
int64_t shade(const Ball& b, int32_t px, int32_t h, int32_t pz) {
  using wide = __int128;
  return int64_t((wide{px} * b.light_x + wide{h} * b.light_y + wide{pz} * b.light_z) / 9);
}

// The grey of level v in a 32-bit word; above 255 it spills into the
// neighbouring channels and the channel operations take the bytes as found.
uint32_t grey(int64_t v) {
  const uint32_t w = uint32_t(v);
  return w << 16 | w << 8 | w;
}

uint32_t shaded(uint32_t base, int64_t d) {
  return d >= 0 ? rgb_add(base, grey(d)) : rgb_sub(base, grey(-d));
}

// Coordinates beyond 32 bits are off every image.
int32_t clamp32(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v); }

template <typename Point>
void walk(const Ball& b, Point point) {
  for (int32_t i = 0; i < steps; ++i) {
    const int32_t s = scale(sin_at(i), b.radius);
    const int32_t h = scale(cos_at(i), b.radius);
    for (int32_t j = 0; j < steps; ++j) point(scale(cos_at(j), s), h, scale(sin_at(j), s));
  }
}

// For the radii the fast draw does not cover, and for an image without
// pixels (every point then reports as img_put does).
void draw_by_points(const Ball& b) {
  walk(b, [&](int32_t px, int32_t h, int32_t pz) {
    img_put(b.image, clamp32(int64_t{b.x} + px), clamp32(int64_t{b.y} + h),
            shaded(uint32_t(b.color), shade(b, px, h, pz)));
  });
}

// The fast draw writes each covered pixel once, with the colour of the point
// that the walk puts there last. For radii 0 .. 127 the walk has this shape:
// - h never rises with i, so the latitudes that share a row are consecutive;
// - a latitude whose circle has radius s covers exactly the columns
//   -s .. s - 1 (0 alone when s is 0), as px never rises with j and steps by
//   at most 1; every such range holds 0, so a row's columns are one run;
// - which j lands last on a column depends only on s, and so does its depth.
// The last point on (p, h) is thus on the row's last latitude whose circle
// reaches p, at that circle's stored depth for p. Clipping changes nothing.
constexpr int32_t fast_radius_max = 127;
constexpr int32_t circle_max = 126;  // (32766 * 127) >> 15

// Per circle radius s, the depth of the last point on each column.
struct LastDepths {
  std::array<int32_t, circle_max + 1> origin{};  // index of column 0 of circle s
  std::vector<uint8_t> depth;
};

const LastDepths& last_depths() {
  static const LastDepths table = [] {
    LastDepths t;
    for (int32_t s = 0; s <= circle_max; ++s) {
      const int32_t lo = s ? -s : 0, hi = s ? s - 1 : 0;
      t.origin[size_t(s)] = int32_t(t.depth.size()) - lo;
      t.depth.resize(t.depth.size() + size_t(hi - lo + 1));
      for (int32_t j = 0; j < steps; ++j)
        t.depth[size_t(t.origin[size_t(s)] + scale(cos_at(j), s))] = uint8_t(scale(sin_at(j), s));
    }
    return t;
  }();
  return table;
}

// Truncating division by 9 of any 16-bit value with one multiply: the high
// half of n * 14564, halved, plus 1 for a negative n.
constexpr bool magic_nine_exact() {
  for (int32_t n = INT16_MIN; n <= INT16_MAX; ++n)
    if ((((n * 14564) >> 16) >> 1) + (n < 0) != n / 9) return false;
  return true;
}
static_assert(magic_nine_exact());

template <typename T>
uint32_t clamp_channel(T v) {
  return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One row: columns first .. last, depths indexed by column offset. Shades
// within -255 .. 255 add to each channel with a clamp; a row holding any
// other shade is redone through the general colour rule. T is the narrowest
// type that holds every shade numerator: 16 bits gives twice the lanes.
template <typename T>
void shade_row(const Ball& b, uint32_t* dst, int32_t first, int32_t last, int32_t h, const uint8_t* depth) {
  const T lx = T(b.light_x), lz = T(b.light_z), row_part = T(h * b.light_y);
  const uint32_t base = uint32_t(b.color);
  const T cr = T((base >> 16) & 0xFF), cg = T((base >> 8) & 0xFF), cb = T(base & 0xFF);
  const int32_t n = last - first + 1;
  const uint8_t* dep = depth + first;
  uint32_t outside = 0;
  int32_t k = 0;
#if SSE2_CODE
  if constexpr (sizeof(T) == 2) {
    const __m128i vlx = _mm_set1_epi16(lx), vlz = _mm_set1_epi16(lz), vrow = _mm_set1_epi16(row_part);
    const __m128i step = _mm_set1_epi16(int16_t(8 * lx)), magic = _mm_set1_epi16(14564);
    const __m128i vr = _mm_set1_epi16(cr), vg = _mm_set1_epi16(cg), vb = _mm_set1_epi16(cb);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255), bottom = _mm_set1_epi16(-255);
    __m128i col = _mm_add_epi16(_mm_mullo_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), vlx),
                                _mm_set1_epi16(int16_t(first * lx)));
    __m128i out = zero;
    for (; k + 8 <= n; k += 8) {
      const __m128i dz = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dep + k)), zero);
      const __m128i num = _mm_add_epi16(_mm_add_epi16(col, vrow), _mm_mullo_epi16(dz, vlz));
      col = _mm_add_epi16(col, step);
      // num / 9, truncating (checked for every 16-bit num above).
      const __m128i d = _mm_sub_epi16(_mm_srai_epi16(_mm_mulhi_epi16(num, magic), 1), _mm_srai_epi16(num, 15));
      out = _mm_or_si128(out, _mm_or_si128(_mm_cmpgt_epi16(d, top), _mm_cmpgt_epi16(bottom, d)));
      const __m128i r = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(vr, d), zero), top);
      const __m128i g = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(vg, d), zero), top);
      const __m128i bl = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(vb, d), zero), top);
      const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), bl);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_unpacklo_epi16(gb, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k + 4), _mm_unpackhi_epi16(gb, r));
    }
    outside = uint32_t(_mm_movemask_epi8(out));
  }
#endif
  for (; k < n; ++k) {
    const T d = T(T(T((first + k) * lx) + row_part + T(T(dep[k]) * lz)) / 9);
    outside |= std::make_unsigned_t<T>(d + 255) > 510u;
    dst[k] = clamp_channel(T(cr + d)) << 16 | clamp_channel(T(cg + d)) << 8 | clamp_channel(T(cb + d));
  }
  if (!outside) return;
  for (int32_t k = 0; k < n; ++k)
    dst[k] = shaded(base, ((first + k) * b.light_x + h * b.light_y + int32_t(dep[k]) * b.light_z) / 9);
}

// A bound on the magnitude of every shade numerator.
int64_t numerator_bound(const Ball& b) {
  return fast_radius_max *
         (std::abs(int64_t{b.light_x}) + std::abs(int64_t{b.light_y}) + std::abs(int64_t{b.light_z}));
}

bool fast_draw_fits(const Ball& b) {
  return b.radius >= 0 && b.radius <= fast_radius_max && !b.image->pixels.empty() &&
         numerator_bound(b) <= INT32_MAX;
}

// The rows of one radius: each row's offset h, its covered columns a .. z
// and their depths, from depth[start].
struct RadiusRows {
  struct Row {
    int32_t h, a, z;
    uint32_t start;
  };
  std::vector<Row> rows;
  std::vector<uint8_t> depth;
};

RadiusRows build_rows(int32_t radius) {
  const LastDepths& t = last_depths();
  int32_t circle[steps], row_of[steps];
  for (int32_t i = 0; i < steps; ++i) {
    circle[i] = scale(sin_at(i), radius);
    row_of[i] = scale(cos_at(i), radius);
  }
  RadiusRows out;
  uint8_t store[2 * circle_max + 2];
  uint8_t* depth = store + circle_max + 1;  // indexed by column offset
  for (int32_t i0 = 0, i1 = 0; i0 < steps; i0 = i1 + 1) {
    const int32_t h = row_of[i0];
    for (i1 = i0; i1 + 1 < steps && row_of[i1 + 1] == h;) ++i1;
    int32_t a = 0, z = -1;
    for (int32_t i = i1; i >= i0; --i) {
      const int32_t s = circle[i], lo = s ? -s : 0, hi = s ? s - 1 : 0;
      const uint8_t* last = &t.depth[size_t(t.origin[size_t(s)])];
      if (a > z) {
        a = lo;
        z = lo - 1;
      }
      for (int32_t p = lo; p < a; ++p) depth[p] = last[p];
      for (int32_t p = z + 1; p <= hi; ++p) depth[p] = last[p];
      a = std::min(a, lo);
      z = std::max(z, hi);
    }
    out.rows.push_back({h, a, z, uint32_t(out.depth.size())});
    out.depth.insert(out.depth.end(), depth + a, depth + z + 1);
  }
  return out;
}

// Built on first use of a radius and kept for the run: about 2.4 MB for all
// 128, and each costs about as much as a few draws to build.
const RadiusRows& rows_of(int32_t radius) {
  static std::array<std::unique_ptr<RadiusRows>, fast_radius_max + 1> cache;
  auto& slot = cache[size_t(radius)];
  if (!slot) slot = std::make_unique<RadiusRows>(build_rows(radius));
  return *slot;
}

void draw_fast(const Ball& b) {
  const RadiusRows& r = rows_of(b.radius);
  Image& im = *b.image;
  const bool narrow = numerator_bound(b) <= INT16_MAX;
  for (const RadiusRows::Row& row : r.rows) {
    const int64_t y = int64_t{b.y} + row.h;
    if (y < 0 || y >= im.height) continue;
    const int64_t first = std::max<int64_t>(row.a, -int64_t{b.x});
    const int64_t end = std::min<int64_t>(row.z, int64_t{im.width} - 1 - b.x);
    if (first > end) continue;
    uint32_t* dst = &im.pixels[size_t(y) * size_t(im.width) + size_t(b.x + first)];
    // Depths indexed by column offset; only first .. end are read.
    const uint8_t* depth = r.depth.data() + row.start - row.a;
    if (narrow)
      shade_row<int16_t>(b, dst, int32_t(first), int32_t(end), row.h, depth);
    else
      shade_row<int32_t>(b, dst, int32_t(first), int32_t(end), row.h, depth);
  }
}
}  // namespace

std::unique_ptr<Ball> ball_new() {
  std::unique_ptr<Ball> b(new (std::nothrow) Ball);
  if (!b) {
    ball_error();
    return nullptr;
  }
  b->x = random_int30() % 256;
  b->y = random_int30() % 256;
  b->z = random_int30() % 256;
  b->radius = random_int30() % 256;
  b->color = random_int30();
  b->reserved4 = random_int30();
  return b;
}

void ball_free(std::unique_ptr<Ball>& ball) { ball.reset(); }

void ball_draw(const Ball* ball) {
  if (!ball || !ball->image) {
    ball_error();
    return;
  }
  const Ball& b = *ball;
  if (fast_draw_fits(b))
    draw_fast(b);
  else
    draw_by_points(b);
  // The walk ends on latitude 511, longitude 511.
  const int32_t s = scale(sin_at(steps - 1), b.radius);
  const int64_t last = shade(b, scale(cos_at(steps - 1), s), scale(cos_at(steps - 1), b.radius),
                             scale(sin_at(steps - 1), s));
  if (last <= 255 && last >= -255) return;
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  walk(b, [&](int32_t px, int32_t h, int32_t pz) {
    const int64_t d = shade(b, px, h, pz);
    lo = d < lo ? d : lo;
    hi = d > hi ? d : hi;
  });
  std::printf("min=%" PRId64 " max=%" PRId64, lo, hi);
}
