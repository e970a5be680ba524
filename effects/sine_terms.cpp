#include "effects/sine_terms.hpp"

#include <array>

#include "raster/wide_loops.hpp"

#if WIDE_AVX2_CODE
#include <immintrin.h>
#endif

namespace {
int32_t term_phase(int32_t a, int32_t s, int32_t i) {
  return int32_t((uint32_t(a) + uint32_t(i) * uint32_t(s)) & uint32_t(sine_mask));
}

// Each point on its own, with no chain of phases from point to point.
void points_from(int32_t first, int32_t* p, int32_t n, int32_t cx, int32_t cy, SinePair a1,
                 SinePair a2, SinePair a3, SinePair m1, SinePair m2, SinePair m3, SinePair s1,
                 SinePair s2, SinePair s3) {
  for (int32_t i = first; i < n; ++i) {
    p[2 * i] = sine_term_sum(cx, m1.x, term_phase(a1.x, s1.x, i), m2.x, term_phase(a2.x, s2.x, i),
                             m3.x, term_phase(a3.x, s3.x, i));
    p[2 * i + 1] = sine_term_sum(cy, m1.y, term_phase(a1.y, s1.y, i), m2.y,
                                 term_phase(a2.y, s2.y, i), m3.y, term_phase(a3.y, s3.y, i));
  }
}

#if WIDE_AVX2_CODE
// The table widened to 32 bits, for gathers.
const int32_t* wide_table() {
  static const std::array<int32_t, 1024> table = [] {
    std::array<int32_t, 1024> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = sine_table[i];
    return t;
  }();
  return table.data();
}

// One term for eight points at once.
WIDE_AVX2 inline __m256i term_avx2(const int32_t* t, __m256i i, int32_t a, int32_t s, int32_t m) {
  const __m256i at = _mm256_and_si256(
      _mm256_add_epi32(_mm256_set1_epi32(a), _mm256_mullo_epi32(i, _mm256_set1_epi32(s))),
      _mm256_set1_epi32(sine_mask));
  return _mm256_mullo_epi32(_mm256_set1_epi32(m), _mm256_i32gather_epi32(t, at, 4));
}

WIDE_AVX2 inline __m256i axis_avx2(const int32_t* t, __m256i i, int32_t c, int32_t a1, int32_t a2,
                                   int32_t a3, int32_t m1, int32_t m2, int32_t m3, int32_t s1,
                                   int32_t s2, int32_t s3) {
  const __m256i sum = _mm256_add_epi32(
      _mm256_add_epi32(term_avx2(t, i, a1, s1, m1), term_avx2(t, i, a2, s2, m2)),
      term_avx2(t, i, a3, s3, m3));
  return _mm256_add_epi32(_mm256_set1_epi32(c), _mm256_srai_epi32(sum, 16));
}

// Eight points at a time: the same wrapping 32-bit products and sums, and
// the same arithmetic shift.
WIDE_AVX2 int32_t points_avx2(int32_t* p, int32_t n, int32_t cx, int32_t cy, SinePair a1, SinePair a2,
                              SinePair a3, SinePair m1, SinePair m2, SinePair m3, SinePair s1,
                              SinePair s2, SinePair s3) {
  const int32_t* t = wide_table();
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i iv = _mm256_add_epi32(_mm256_set1_epi32(i), lanes);
    const __m256i x = axis_avx2(t, iv, cx, a1.x, a2.x, a3.x, m1.x, m2.x, m3.x, s1.x, s2.x, s3.x);
    const __m256i y = axis_avx2(t, iv, cy, a1.y, a2.y, a3.y, m1.y, m2.y, m3.y, s1.y, s2.y, s3.y);
    const __m256i lo = _mm256_unpacklo_epi32(x, y), hi = _mm256_unpackhi_epi32(x, y);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2 * i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2 * i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return i;
}
#endif
}  // namespace

void sine_terms_points(int32_t* p, int32_t n, int32_t cx, int32_t cy, SinePair a1, SinePair a2,
                       SinePair a3, SinePair m1, SinePair m2, SinePair m3, SinePair s1, SinePair s2,
                       SinePair s3) {
  int32_t first = 0;
#if WIDE_AVX2_CODE
  if (wide_avx2()) first = points_avx2(p, n, cx, cy, a1, a2, a3, m1, m2, m3, s1, s2, s3);
#endif
  points_from(first, p, n, cx, cy, a1, a2, a3, m1, m2, m3, s1, s2, s3);
}
