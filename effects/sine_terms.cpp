#include "effects/sine_terms.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "raster/wide_loops.hpp"

namespace {
// A term's table entries for consecutive points, S[(a + i s) mod 1024],
// read from a copy of the table laid out for the step: with g = gcd(s,
// 1024), m = 1024 / g and u = s / g (odd, so invertible modulo m), the
// phases a + i s with a = r + g q are r + g ((q + i u) mod m). Block r of
// the copy holds S[r + g (j u mod m)] at j = 0 .. m + chunk - 1, so the
// points' entries run on from j = q u^-1 mod m. Steps with g above 32
// would make the copy large and read the table directly.
constexpr int32_t chunk = 256;  // the points one slice of a copy serves
constexpr int32_t largest_g = 32;

struct StepTable {
  int32_t shift = 0, m = 0;  // g = 1 << shift
  uint32_t u_inverse = 0;
  std::vector<int16_t> entries;
};

const StepTable* step_table(uint32_t s) {
  static thread_local std::array<std::unique_ptr<StepTable>, sine_size> made;
  s &= uint32_t(sine_mask);
  if (s == 0 || (s & uint32_t(largest_g - 1)) == 0) return nullptr;
  std::unique_ptr<StepTable>& t = made[s];
  if (t) return t.get();
  t = std::make_unique<StepTable>();
  while (!((s >> t->shift) & 1)) ++t->shift;
  const uint32_t g = 1u << t->shift, m = uint32_t(sine_size) >> t->shift, u = s >> t->shift;
  uint32_t inverse = u;  // Newton's steps double the bits that are right
  for (int k = 0; k < 5; ++k) inverse *= 2 - u * inverse;
  t->m = int32_t(m);
  t->u_inverse = inverse & (m - 1);
  t->entries.resize(size_t(g) * (m + chunk));
  for (uint32_t r = 0; r < g; ++r)
    for (uint32_t j = 0; j < m + chunk; ++j)
      t->entries[size_t(r) * (m + chunk) + j] = sine_table[r + g * ((j * u) & (m - 1))];
  return t.get();
}

// The n <= chunk entries of one term from phase a on.
const int16_t* term_entries(uint32_t a, uint32_t s, int32_t n, int16_t* spare) {
  a &= uint32_t(sine_mask);
  if (const StepTable* t = step_table(s)) {
    const uint32_t r = a & ((1u << t->shift) - 1), q = a >> t->shift;
    const uint32_t j = (q * t->u_inverse) & uint32_t(t->m - 1);
    return t->entries.data() + size_t(r) * size_t(t->m + chunk) + j;
  }
  for (int32_t i = 0; i < n; ++i) spare[i] = sine_table[(a + uint32_t(i) * s) & uint32_t(sine_mask)];
  return spare;
}

// sine_term_sum over a run of points, the entries given.
WIDE_FUNCTION(void, sums, (int32_t* __restrict out, int32_t n, int32_t c, int32_t m1, const int16_t* __restrict e1,
                     int32_t m2, const int16_t* __restrict e2, int32_t m3, const int16_t* __restrict e3), (out, n, c, m1, e1, m2, e2, m3, e3)) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t sum = uint32_t(m1) * uint32_t(int32_t(e1[i])) + uint32_t(m2) * uint32_t(int32_t(e2[i])) +
                         uint32_t(m3) * uint32_t(int32_t(e3[i]));
    out[i] = int32_t(uint32_t(c) + uint32_t(int32_t(sum) >> 16));
  }
}

// One axis of the scheme for n points, into out at the given stride.
void axis(int32_t* out, int32_t stride, int32_t n, int32_t c, int32_t a1, int32_t a2, int32_t a3, int32_t m1,
          int32_t m2, int32_t m3, int32_t s1, int32_t s2, int32_t s3) {
  int16_t spare[3][chunk];
  int32_t values[chunk];
  for (int32_t from = 0; from < n; from += chunk) {
    const int32_t len = std::min(chunk, n - from);
    const uint32_t at = uint32_t(from);
    const int16_t* e1 = term_entries(uint32_t(a1) + at * uint32_t(s1), uint32_t(s1), len, spare[0]);
    const int16_t* e2 = term_entries(uint32_t(a2) + at * uint32_t(s2), uint32_t(s2), len, spare[1]);
    const int16_t* e3 = term_entries(uint32_t(a3) + at * uint32_t(s3), uint32_t(s3), len, spare[2]);
    if (stride == 1) {
      sums(out + from, len, c, m1, e1, m2, e2, m3, e3);
      continue;
    }
    sums(values, len, c, m1, e1, m2, e2, m3, e3);
    for (int32_t i = 0; i < len; ++i) out[size_t(from + i) * size_t(stride)] = values[i];
  }
}
}  // namespace

void sine_terms_points(int32_t* p, int32_t n, int32_t cx, int32_t cy, SinePair a1, SinePair a2,
                       SinePair a3, SinePair m1, SinePair m2, SinePair m3, SinePair s1, SinePair s2,
                       SinePair s3) {
  axis(p, 2, n, cx, a1.x, a2.x, a3.x, m1.x, m2.x, m3.x, s1.x, s2.x, s3.x);
  axis(p + 1, 2, n, cy, a1.y, a2.y, a3.y, m1.y, m2.y, m3.y, s1.y, s2.y, s3.y);
}

void sine_terms_axis(int32_t* p, int32_t stride, int32_t n, int32_t c, int32_t a1, int32_t a2, int32_t a3,
                     int32_t m1, int32_t m2, int32_t m3, int32_t s1, int32_t s2, int32_t s3) {
  axis(p, stride, n, c, a1, a2, a3, m1, m2, m3, s1, s2, s3);
}
