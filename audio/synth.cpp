#include "audio/synth.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

#include "audio/sound.hpp"
#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if WIDE_AVX2_CODE
#include <immintrin.h>
#endif

// Each recipe is the chain of SOUND and SAMPLE steps its comment gives.
// They are computed here in one pass per instrument over buffers kept for
// the whole bank (the sum, its peak and every shift and fade of a layer
// block by block), with the same 32-bit wrap-arounds, the same truncations
// and the draws in the same order. The second pass normalizes, fades,
// narrows to 16 bits and finds the extremes for the waveform's markers. What
// the recipes leave in the shared scratch buffer is the chain's too
// wherever a later recipe reads it.
namespace {
void synth_error() { report(sound_report_on, "SOUND Error.\n"); }

struct Range {
  int32_t lo = 0, hi = 0;
};

// Blocks small enough to stay in the first-level cache.
constexpr int32_t block = 512;

// Eight phases a stride apart, as sound_sine steps them.
constexpr int32_t lanes = 8;
struct Phases {
  int32_t at[lanes];
  int32_t step, stride;
  Phases(int32_t start, int32_t s) : step(s), stride(int32_t((int64_t{s} * lanes) % sound_rate)) {
    for (int32_t j = 0; j < lanes; ++j) at[j] = int32_t((int64_t{start + j} * s) % sound_rate);
  }
};

inline int32_t wrap_phase(int32_t p) { return p - (sound_rate & ((sound_rate - 1 - p) >> 31)); }

// idx[0 .. n) = the phases of the block, which then move on past it.
WIDE_FUNCTION(void, phase_block, (int32_t* idx, int32_t n, Phases& ph), (idx, n, ph)) {
  const int32_t stride = ph.stride;
  const int32_t head = std::min(n, lanes);
  std::copy_n(ph.at, head, idx);
  for (int32_t i = lanes; i < n; ++i) idx[i] = wrap_phase(idx[i - lanes] + stride);
  if (n >= lanes)
    for (int32_t j = 0; j < lanes; ++j) ph.at[j] = wrap_phase(idx[n - lanes + j] + stride);
}

// The table's values at the phases of the block.
void look_up(int32_t* v, const int32_t* idx, int32_t n, const int32_t* t) {
#pragma GCC unroll 8
  for (int32_t i = 0; i < n; ++i) v[i] = t[idx[i]];
}

// acc[0 .. n) = (or += when not the first, wrapping) v >> shift.
WIDE_FUNCTION(void, add_shifted, (uint32_t* acc, const int32_t* v, int32_t n, int32_t shift, bool first), (acc, v, n, shift, first)) {
  int32_t i = 0;
#if defined(__wasm_simd128__)
  // The page's vectors by hand: clang's own would shift lane by lane.
  for (; i + 4 <= n; i += 4) {
    const v128_t x = wasm_i32x4_shr(wasm_v128_load(v + i), wide_shift_count(shift));
    wasm_v128_store(acc + i, first ? x : wasm_i32x4_add(wasm_v128_load(acc + i), x));
  }
#endif
  if (first)
    for (; i < n; ++i) acc[i] = uint32_t(v[i] >> shift);
  else
    for (; i < n; ++i) acc[i] += uint32_t(v[i] >> shift);
}

WIDE_FUNCTION(Range, store_block, (int32_t* out, const uint32_t* acc, int32_t n, int32_t shift, Range r), (out, acc, n, shift, r)) {
  int32_t i = 0;
#if defined(__wasm_simd128__)
  if (n >= 4) {
    v128_t lo = wasm_i32x4_splat(r.lo), hi = wasm_i32x4_splat(r.hi);
    for (; i + 4 <= n; i += 4) {
      const v128_t v = wasm_i32x4_shr(wasm_v128_load(acc + i), wide_shift_count(shift));
      wasm_v128_store(out + i, v);
      lo = wasm_i32x4_min(lo, v);
      hi = wasm_i32x4_max(hi, v);
    }
    for (int32_t j = 0; j < 4; ++j) {
      r.lo = std::min(r.lo, wasm_i32x4_extract_lane(lo, 0));
      r.hi = std::max(r.hi, wasm_i32x4_extract_lane(hi, 0));
      lo = wasm_i32x4_shuffle(lo, lo, 1, 2, 3, 0);
      hi = wasm_i32x4_shuffle(hi, hi, 1, 2, 3, 0);
    }
  }
#endif
  for (; i < n; ++i) {
    const int32_t v = int32_t(acc[i]) >> shift;
    out[i] = v;
    r.lo = std::min(r.lo, v);
    r.hi = std::max(r.hi, v);
  }
  return r;
}

struct Sine {
  int32_t frequency, shift;
};

WIDE_FUNCTION(Range, range_of, (const int32_t* v, int32_t n, Range r), (v, n, r)) {
  for (int32_t i = 0; i < n; ++i) {
    r.lo = std::min(r.lo, v[i]);
    r.hi = std::max(r.hi, v[i]);
  }
  return r;
}

// out[i] = -out[p - i] (wrapping) for i in from .. p - 1.
WIDE_FUNCTION(void, mirror, (int32_t* out, int32_t from, int32_t p), (out, from, p)) {
  int32_t i = from;
#if defined(__wasm_simd128__)
  // Four at a time, reversed; the values read all lie below `from`.
  for (; i + 4 <= p; i += 4) {
    const v128_t v = wasm_v128_load(out + p - i - 3);
    wasm_v128_store(out + i, wasm_i32x4_neg(wasm_i32x4_shuffle(v, v, 3, 2, 1, 0)));
  }
#endif
  for (; i < p; ++i) out[i] = int32_t(0u - uint32_t(out[p - i]));
}

// out[0 .. n) = the wrapping sum of sound_sine(frequency) >> shift over
// the sines, and the range of the sum. The sum repeats after p = 44100 /
// gcd(44100, every step) values: one period is computed, then copied on.
// The period table is odd (entry 44100 - x is minus entry x), so without
// shifts the sum is too: value p - i is minus value i, and only the first
// half of the period is looked up. Each sine repeats on its own, often far
// sooner (392 Hz after 225 values): half its own period is looked up once,
// and the whole added on from there.
Range sines(int32_t* out, int32_t n, const Sine* s, int32_t count) {
  const int32_t* t = sound_period_table()->elements.data();
  int32_t g = sound_rate;
  bool shifted = false;
  for (int32_t j = 0; j < count; ++j) {
    g = std::gcd(g, ((s[j].frequency % sound_rate) + sound_rate) % sound_rate);
    shifted = shifted || s[j].shift != 0;
  }
  const int32_t period = sound_rate / g;
  const int32_t first = std::min(n, period);
  const int32_t direct = shifted || n < period ? first : period / 2 + 1;
  static thread_local std::vector<int32_t> wave;
  wave.resize(size_t(direct));
  uint32_t* acc = reinterpret_cast<uint32_t*>(out);
  int32_t idx[block];
  for (int32_t j = 0; j < count; ++j) {
    Phases ph(0, ((s[j].frequency % sound_rate) + sound_rate) % sound_rate);
    const int32_t p = sound_rate / std::gcd(sound_rate, ph.step), own = std::min(direct, p);
    // One sine's whole period is odd too: past its middle it is mirrored.
    const int32_t looked = own < p ? own : p / 2 + 1;
    for (int32_t b = 0; b < looked; b += block) {
      const int32_t len = std::min(block, looked - b);
      phase_block(idx, len, ph);
      look_up(wave.data() + b, idx, len, t);
    }
    if (looked < own) mirror(wave.data(), looked, p);
    // The wrapping sum does not depend on the order of its terms.
    for (int32_t at = 0; at < direct; at += own)
      add_shifted(acc + at, wave.data(), std::min(own, direct - at), s[j].shift, j == 0);
  }
  Range r = range_of(out, direct, {out[0], out[0]});
  if (direct < first) {
    mirror(out, direct, period);
    r = range_of(out + direct, period - direct, r);
  }
  for (int32_t filled = first; filled < n;) {
    const int32_t run = std::min(filled, n - filled);
    std::memcpy(out + filled, out, size_t(run) * sizeof(int32_t));
    filled += run;
  }
  return r;
}

// One summand: a buffer's values shifted right, then faded `fades` times.
struct Layer {
  const int32_t* values;
  int32_t shift, fades;
};

// Eight lanes in one value: all of a layer's fades are applied while its
// block is held in registers.
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef uint32_t ULanes __attribute__((vector_size(32)));

WIDE_FUNCTION(void, layer_block, (uint32_t* acc, const Layer& l, const int32_t* ramp, int32_t n, bool first), (acc, l, ramp, n, first)) {
  const int32_t shift = l.shift, fades = l.fades;
  const int32_t* in = l.values;
  // Four vectors at a time, so that four chains of fades run side by side.
  int32_t i = 0;
#if defined(__wasm_simd128__)
  // In the page four 128-bit vectors, so that the values and their ramp
  // stay in the browser's sixteen registers through the fades.
  for (; i + 16 <= n; i += 16) {
    v128_t x[4], r[4];
    for (int32_t q = 0; q < 4; ++q) {
      x[q] = wasm_i32x4_shr(wasm_v128_load(in + i + 4 * q), wide_shift_count(shift));
      if (fades > 0) r[q] = wasm_v128_load(ramp + i + 4 * q);
    }
    for (int32_t t = 0; t < fades; ++t)
      for (int32_t q = 0; q < 4; ++q) x[q] = wasm_i32x4_shr(wasm_i32x4_mul(x[q], r[q]), 15);
    for (int32_t q = 0; q < 4; ++q) {
      if (!first) x[q] = wasm_i32x4_add(x[q], wasm_v128_load(acc + i + 4 * q));
      wasm_v128_store(acc + i + 4 * q, x[q]);
    }
  }
#else
  constexpr int32_t group = 4, width = 8;
  for (; i + group * width <= n; i += group * width) {
    Lanes x[group], r[group];
#pragma GCC unroll 4
    for (int32_t q = 0; q < group; ++q) {
      std::memcpy(&x[q], in + i + q * width, sizeof x[q]);
      x[q] >>= shift;
      if (fades > 0) std::memcpy(&r[q], ramp + i + q * width, sizeof r[q]);
    }
    for (int32_t t = 0; t < fades; ++t)
#pragma GCC unroll 4
      for (int32_t q = 0; q < group; ++q) x[q] = Lanes(ULanes(x[q]) * ULanes(r[q])) >> 15;
#pragma GCC unroll 4
    for (int32_t q = 0; q < group; ++q) {
      if (!first) {
        Lanes before;
        std::memcpy(&before, acc + i + q * width, sizeof before);
        x[q] += before;
      }
      std::memcpy(acc + i + q * width, &x[q], sizeof x[q]);
    }
  }
#endif
  for (; i < n; ++i) {
    int32_t x = in[i] >> shift;
    for (int32_t t = 0; t < fades; ++t) x = sound_fade_step(x, ramp[i]);
    acc[i] = first ? uint32_t(x) : acc[i] + uint32_t(x);
  }
}

// out[0 .. n) = (the wrapping sum of the layers) >> shift, and its range.
// A layer may read `out` itself: each block is read before it is written.
Range layers(int32_t* out, int32_t n, const Layer* l, int32_t count, int32_t shift = 0) {
  const int32_t* ramp = sound_fade_ramp(n);
  Range r{};
  uint32_t acc[block];
  for (int32_t b = 0; b < n; b += block) {
    const int32_t len = std::min(block, n - b);
    for (int32_t j = 0; j < count; ++j) {
      const Layer at{l[j].values + b, l[j].shift, ramp ? l[j].fades : 0};
      layer_block(acc, at, ramp ? ramp + b : nullptr, len, j == 0);
    }
    if (b == 0) r = {int32_t(acc[0]) >> shift, int32_t(acc[0]) >> shift};
    r = store_block(out + b, acc, len, shift, r);
  }
  return r;
}

// The extremes of a block: the running extreme only moves on a strictly
// greater (or smaller) value, so the block it was last moved in holds its
// first index.
struct Extremes {
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  int32_t lo_block = 0, hi_block = 0;
};

// One block of the second pass: normalized (x * f >> 32, or kept), faded
// `fades` times, narrowed to 16 bits; returns its extremes before narrowing.
WIDE_FUNCTION(Range, finish_block, (int16_t* out, const int32_t* w, const int32_t* ramp, int32_t n, int64_t f, bool keep,
                              int32_t fades), (out, w, ramp, n, f, keep, fades)) {
  int32_t tmp[block];
  if (keep) {
    std::copy_n(w, n, tmp);
  } else {
    // x * f >> 32 in doubles, exactly: |x| <= m, so |x * f| <= peak * 2^32,
    // which with the peaks below 2^15 (the caller's rule) takes 47 bits, and
    // v = x * f / 2^32 plus 2^16 is positive and still has 49: its
    // conversion, toward zero, is the shift's rounding down.
    const double scale = double(f) * 0x1p-32;
    for (int32_t i = 0; i < n; ++i) tmp[i] = int32_t(double(w[i]) * scale + 65536.0) - 65536;
  }
  if (ramp) {
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
      Lanes x0, x1, r0, r1;
      std::memcpy(&x0, tmp + i, sizeof x0);
      std::memcpy(&x1, tmp + i + 8, sizeof x1);
      std::memcpy(&r0, ramp + i, sizeof r0);
      std::memcpy(&r1, ramp + i + 8, sizeof r1);
      for (int32_t t = 0; t < fades; ++t) {
        x0 = Lanes(ULanes(x0) * ULanes(r0)) >> 15;
        x1 = Lanes(ULanes(x1) * ULanes(r1)) >> 15;
      }
      std::memcpy(tmp + i, &x0, sizeof x0);
      std::memcpy(tmp + i + 8, &x1, sizeof x1);
    }
    for (; i < n; ++i)
      for (int32_t t = 0; t < fades; ++t) tmp[i] = sound_fade_step(tmp[i], ramp[i]);
  }
  Range r{INT32_MAX, INT32_MIN};
  for (int32_t i = 0; i < n; ++i) {
    r.lo = std::min(r.lo, tmp[i]);
    r.hi = std::max(r.hi, tmp[i]);
    out[i] = int16_t(tmp[i]);
  }
  return r;
}

#if WIDE_AVX2_CODE
// Eight values normalized as above.
WIDE_AVX2 inline __m256i normalized_avx2(const int32_t* at, __m256d by) {
  const __m256d up = _mm256_set1_pd(65536.0);
  const __m256d lo = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)at)), by), up);
  const __m256d hi = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)(at + 4))), by), up);
  return _mm256_sub_epi32(_mm256_set_m128i(_mm256_cvttpd_epi32(hi), _mm256_cvttpd_epi32(lo)), _mm256_set1_epi32(65536));
}

// The same block with AVX2 in one pass: sixteen values at a time go through
// the normalizing, the fades and the narrowing in registers.
WIDE_AVX2 Range finish_block_avx2(int16_t* out, const int32_t* w, const int32_t* ramp, int32_t n, int64_t f, bool keep,
                                  int32_t fades) {
  const __m256d by = _mm256_set1_pd(double(f) * 0x1p-32);
  if (!ramp) fades = 0;
  __m256i lo = _mm256_set1_epi32(INT32_MAX), hi = _mm256_set1_epi32(INT32_MIN);
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i x0 = keep ? _mm256_loadu_si256((const __m256i*)(w + i)) : normalized_avx2(w + i, by);
    __m256i x1 = keep ? _mm256_loadu_si256((const __m256i*)(w + i + 8)) : normalized_avx2(w + i + 8, by);
    if (fades > 0) {
      const __m256i r0 = _mm256_loadu_si256((const __m256i*)(ramp + i));
      const __m256i r1 = _mm256_loadu_si256((const __m256i*)(ramp + i + 8));
      for (int32_t t = 0; t < fades; ++t) {
        x0 = _mm256_srai_epi32(_mm256_mullo_epi32(x0, r0), 15);
        x1 = _mm256_srai_epi32(_mm256_mullo_epi32(x1, r1), 15);
      }
    }
    lo = _mm256_min_epi32(lo, _mm256_min_epi32(x0, x1));
    hi = _mm256_max_epi32(hi, _mm256_max_epi32(x0, x1));
    // The low halves, as the narrowing keeps them, packed in lane order.
    const __m256i packed = _mm256_packus_epi32(_mm256_and_si256(x0, low16), _mm256_and_si256(x1, low16));
    _mm256_storeu_si256((__m256i*)(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  alignas(32) int32_t l[8], h[8];
  _mm256_store_si256((__m256i*)l, lo);
  _mm256_store_si256((__m256i*)h, hi);
  Range r{*std::min_element(l, l + 8), *std::max_element(h, h + 8)};
  if (i < n) {
    const Range rest = finish_block(out + i, w + i, ramp ? ramp + i : nullptr, n - i, f, keep, fades);
    r = {std::min(r.lo, rest.lo), std::max(r.hi, rest.hi)};
  }
  return r;
}
#endif

#if defined(__wasm_simd128__)
// Four values normalized as above. Clang leaves the conversions one by one,
// each with the range checks of a trapping conversion; every value is in
// range, where the saturating one is the same.
inline v128_t normalized4(v128_t x, v128_t by) {
  const v128_t up = wasm_f64x2_splat(65536.0);
  const v128_t lo = wasm_f64x2_add(wasm_f64x2_mul(wasm_f64x2_convert_low_i32x4(x), by), up);
  const v128_t hi = wasm_f64x2_add(wasm_f64x2_mul(wasm_f64x2_convert_low_i32x4(wasm_i32x4_shuffle(x, x, 2, 3, 2, 3)), by), up);
  const v128_t v = wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(lo), wasm_i32x4_trunc_sat_f64x2_zero(hi), 0, 1, 4, 5);
  return wasm_i32x4_sub(v, wasm_i32x4_splat(65536));
}

// The same block in the page in one pass, sixteen values at a time in four
// vectors; the narrowing keeps each value's low half.
Range finish_block_simd128(int16_t* out, const int32_t* w, const int32_t* ramp, int32_t n, int64_t f, bool keep,
                           int32_t fades) {
  const v128_t by = wasm_f64x2_splat(double(f) * 0x1p-32);
  if (!ramp) fades = 0;
  v128_t lo = wasm_i32x4_splat(INT32_MAX), hi = wasm_i32x4_splat(INT32_MIN);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    v128_t x[4];
    for (int32_t q = 0; q < 4; ++q) {
      x[q] = wasm_v128_load(w + i + 4 * q);
      if (!keep) x[q] = normalized4(x[q], by);
    }
    if (fades > 0) {
      v128_t r[4];
      for (int32_t q = 0; q < 4; ++q) r[q] = wasm_v128_load(ramp + i + 4 * q);
      for (int32_t t = 0; t < fades; ++t)
        for (int32_t q = 0; q < 4; ++q) x[q] = wasm_i32x4_shr(wasm_i32x4_mul(x[q], r[q]), 15);
    }
    for (int32_t q = 0; q < 4; ++q) {
      lo = wasm_i32x4_min(lo, x[q]);
      hi = wasm_i32x4_max(hi, x[q]);
    }
    wasm_v128_store(out + i, wasm_i8x16_shuffle(x[0], x[1], 0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25, 28, 29));
    wasm_v128_store(out + i + 8, wasm_i8x16_shuffle(x[2], x[3], 0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25, 28, 29));
  }
  Range r{INT32_MAX, INT32_MIN};
  for (int32_t j = 0; j < 4; ++j) {
    r.lo = std::min(r.lo, wasm_i32x4_extract_lane(lo, 0));
    lo = wasm_i32x4_shuffle(lo, lo, 1, 2, 3, 0);
    r.hi = std::max(r.hi, wasm_i32x4_extract_lane(hi, 0));
    hi = wasm_i32x4_shuffle(hi, hi, 1, 2, 3, 0);
  }
  if (i < n) {
    const Range rest = finish_block(out + i, w + i, ramp ? ramp + i : nullptr, n - i, f, keep, fades);
    r = {std::min(r.lo, rest.lo), std::max(r.hi, rest.hi)};
  }
  return r;
}
#endif

// Kept out of Work::finish: its callback presents the instrument, so in
// the page asyncify instruments Work::finish, and these loops with it.
__attribute__((noinline)) void finish_values(Instrument& p, const int32_t* w, const int32_t* ramp, int64_t f, bool keep, int32_t fades) {
  const int32_t n = p.count;
  int16_t* out = p.values.get();
  Extremes e;
  for (int32_t b = 0; b < n; b += block) {
    const int32_t len = std::min(block, n - b);
#if WIDE_AVX2_CODE
    const Range r = wide_avx2() ? finish_block_avx2(out + b, w + b, ramp ? ramp + b : nullptr, len, f, keep, fades)
                                : finish_block(out + b, w + b, ramp ? ramp + b : nullptr, len, f, keep, fades);
#elif defined(__wasm_simd128__)
    const Range r = finish_block_simd128(out + b, w + b, ramp ? ramp + b : nullptr, len, f, keep, fades);
#else
    const Range r = finish_block(out + b, w + b, ramp ? ramp + b : nullptr, len, f, keep, fades);
#endif
    if (r.hi > e.hi) e = {e.lo, r.hi, e.lo_block, b};
    if (r.lo < e.lo) e = {r.lo, e.hi, b, e.hi_block};
  }
  // Every value fits in 16 bits (see instrument.hpp); a recipe that broke
  // that would be reported here.
  if (n > 0 && (e.lo < INT16_MIN || e.hi > INT16_MAX)) synth_error();
  p.max_index = int32_t(std::find(out + e.hi_block, out + n, int16_t(e.hi)) - out);
  p.min_index = int32_t(std::find(out + e.lo_block, out + n, int16_t(e.lo)) - out);
}

// The recipes write their buffers through raw pointers for their lengths:
// one that could not grow (out of memory) would be overrun, so that ends
// the run as any failed allocation does.
void set_length(Sample* s, int32_t n) {
  sample_set_count(s, n);
  if (!s || s->count != n) throw std::bad_alloc();
}

// The buffers the recipes work in, made once for the longest instrument.
struct Work {
  Sample* scratch;
  std::unique_ptr<Sample> sum = sample_new();
  std::unique_ptr<Sample> layer[3] = {sample_new(), sample_new(), sample_new()};
  const std::function<void(std::unique_ptr<Instrument>)>& take;

  Work(Sample* s, const std::function<void(std::unique_ptr<Instrument>)>& t) : scratch(s), take(t) {
    set_length(sum.get(), 88200);
    for (auto& l : layer) set_length(l.get(), 22050);
  }
  int32_t* sum_of(int32_t length) {
    set_length(sum.get(), length);
    return sum->elements.data();
  }
  // A square tone as over a fresh buffer: zeros after its last whole
  // period (the tone itself writes only zeros there).
  int32_t* square(int32_t length, int32_t frequency) {
    int32_t* w = sum_of(length);
    std::fill(w + sound_square(sum.get(), frequency), w + length, 0);
    return w;
  }
  // sample_normalize(sum, peak), then `fades` fades and the one every
  // instrument ends with, into the instrument's 16-bit values.
  void finish(Range r, int32_t peak, int32_t fades = 0) {
    const int32_t n = sum->count;
    auto p = std::make_unique<Instrument>();
    p->values.reset(new (std::nothrow) int16_t[size_t(n)]);
    if (!p->values) {
      synth_error();
      take(std::move(p));
      return;
    }
    p->count = n;
    const int64_t m = std::max(std::llabs(r.lo), std::llabs(r.hi));
    const int64_t f = m == 0 ? 0 : (int64_t{peak} << 32) / m;
    // The map x -> x * f >> 32 keeps the order, so the extremes land on the
    // normalized extremes.
    auto scaled = [&](int32_t x) { return m == 0 ? x : int32_t((int64_t{x} * f) >> 32); };
    p->peak = std::max(-scaled(r.lo), scaled(r.hi));
    // The second pass normalizes in doubles, exact for peaks below 2^15.
    if (peak >= 32768) synth_error();
    finish_values(*p, sum->elements.data(), sound_fade_ramp(n), f, m == 0, fades + 1);
    take(std::move(p));
  }
};

// Sine tones with the octave and the double octave above at half and a
// quarter of the level:
//   p = sine(f); s = sine(2f) >> 1; p += s; s = sine(4f) >> 2; p += s;
//   normalize(p, 32000 - 1200 k).
// The scratch buffer is not used: the next recipe overwrites all of it.
void group_sine_overtones(Work& w) {
  for (int32_t k = 0; k <= 23; ++k) {
    const int32_t f = note(k);
    const Sine s[] = {{f, 0}, {2 * f, 1}, {4 * f, 2}};
    w.finish(sines(w.sum_of(22050), 22050, s, 3), 32000 - 1200 * k);
  }
}

// Decaying sine with a steeply decaying noise burst:
//   p = sine(f) faded 8 times; s = noise(16 f) faded 24 times; p += s;
//   normalize(p, 30000 - 200 k).
// The scratch buffer keeps the noise unfaded: the next recipe overwrites it.
void group_sine_noise(Work& w) {
  set_length(w.scratch, 22050);
  for (int32_t k = 0; k <= 11; ++k) {
    const int32_t f = note(k);
    int32_t* p = w.sum_of(22050);
    sound_sine(w.sum.get(), f);
    sound_noise(w.scratch, 16 * f);
    const Layer l[] = {{p, 0, 8}, {w.scratch->elements.data(), 0, 24}};
    w.finish(layers(p, 22050, l, 2), 30000 - 200 * k);
  }
}

// Square tones over four layers of noise at different rates:
//   p = square(f) >> 2, faded; then noise(f / 4) >> 4, faded; noise(f / 2)
//   >> 2, faded; noise(4 f) faded 4 times; noise(8 f) faded 5 times, each
//   added to p; normalize(p, 28000 - 400 k); p faded 4 times.
// The four noises are drawn in that order; the scratch buffer holds the
// last, unfaded (the next recipes never read it).
void group_square_noise(Work& w) {
  for (int32_t k = 36; k <= 47; ++k) {
    const int32_t f = note(k);
    int32_t* p = w.square(22050, f);
    Sample* n[] = {w.layer[0].get(), w.layer[1].get(), w.layer[2].get(), w.scratch};
    sound_noise(n[0], f / 4);
    sound_noise(n[1], f / 2);
    sound_noise(n[2], 4 * f);
    sound_noise(n[3], 8 * f);
    const Layer l[] = {{p, 2, 1},
                       {n[0]->elements.data(), 4, 1},
                       {n[1]->elements.data(), 2, 1},
                       {n[2]->elements.data(), 0, 4},
                       {n[3]->elements.data(), 0, 5}};
    w.finish(layers(p, 22050, l, 5), 28000 - 400 * k, 4);
  }
}

// Short high square clicks in white noise:
//   p = square(note(k)); s = noise(44100); p += s; s = noise(22050);
//   p += s; p >>= 2; normalize(p, 8000 - 20 k); p faded 4 times.
// The scratch buffer ends as the chain leaves it, the last noise in its
// first 11 025 values: the square octaves start from that.
void group_square_clicks(Work& w) {
  set_length(w.scratch, 11025);
  Sample* n = w.layer[0].get();
  set_length(n, 11025);
  for (int32_t k = 84; k <= 95; ++k) {
    int32_t* p = w.square(11025, note(k));
    sound_noise(n, 44100);
    sound_noise(w.scratch, 22050);
    const Layer l[] = {{p, 0, 0}, {n->elements.data(), 0, 0}, {w.scratch->elements.data(), 0, 0}};
    w.finish(layers(p, 11025, l, 3, 2), 8000 - 20 * k, 4);
  }
}

// Square tones with their two octaves above at full level:
//   p = square(f); s = square(2 f); p += s; s = square(4 f); p += s;
//   normalize(p, 12000 - 500 k).
// The squares write the scratch buffer in place, as the chain does.
void group_square_octaves(Work& w) {
  // Growing past the capacity keeps only the first 11 025 values: the rest
  // of the scratch buffer is zero from here on.
  set_length(w.scratch, 44100);
  for (int32_t k = 12; k <= 23; ++k) {
    const int32_t f = note(k);
    int32_t* p = w.square(44100, f);
    sound_square(w.scratch, 2 * f);
    sample_add(w.sum.get(), w.scratch);
    sound_square(w.scratch, 4 * f);
    const Layer l[] = {{p, 0, 0}, {w.scratch->elements.data(), 0, 0}};
    w.finish(layers(p, 44100, l, 2), 12000 - 500 * k);
  }
}

// Two-second sine chords:
//   p = sine(note(k)); for o in 4, 7, -5, -8, -12: s = sine(note(k + o)); p += s;
//   normalize(p, 32000 - 400 k).
// The scratch buffer ends as the chain leaves it, the last sine: the
// square chords keep parts of it.
void group_sine_chords(Work& w) {
  set_length(w.scratch, 88200);
  constexpr int32_t offsets[] = {4, 7, -5, -8, -12};
  for (int32_t k = 24; k <= 35; ++k) {
    Sine s[6] = {{note(k), 0}};
    for (int32_t j = 0; j < 5; ++j) s[j + 1] = {note(k + offsets[j]), 0};
    w.finish(sines(w.sum_of(88200), 88200, s, 6), 32000 - 400 * k);
  }
  sound_sine(w.scratch, note(35 + offsets[4]));
}

// One-second square chords:
//   p = square(note(k)); for o in 5, 9, -3, -7, -12: s = square(note(k + o)); p += s;
//   normalize(p, 16000 - 300 k).
void group_square_chords(Work& w) {
  set_length(w.scratch, 44100);
  constexpr int32_t offsets[] = {5, 9, -3, -7, -12};
  for (int32_t k = 36; k <= 47; ++k) {
    int32_t* p = w.square(44100, note(k));
    for (int32_t j = 0; j < 4; ++j) {
      sound_square(w.scratch, note(k + offsets[j]));
      sample_add(w.sum.get(), w.scratch);
    }
    sound_square(w.scratch, note(k + offsets[4]));
    const Layer l[] = {{p, 0, 0}, {w.scratch->elements.data(), 0, 0}};
    w.finish(layers(p, 44100, l, 2), 16000 - 300 * k);
  }
}
}  // namespace

void synth_build_bank(const std::function<void(std::unique_ptr<Instrument>)>& take) {
  auto scratch = sample_new();
  set_length(scratch.get(), 22050);
  Work w(scratch.get(), take);
  group_sine_overtones(w);
  group_sine_noise(w);
  group_square_noise(w);
  group_square_clicks(w);
  group_square_octaves(w);
  group_sine_chords(w);
  group_square_chords(w);
}
