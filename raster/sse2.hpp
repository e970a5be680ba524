// The SSE2 intrinsics our hand-written 128-bit loops use: <emmintrin.h>
// on x86, and on wasm32 with SIMD the same names over <wasm_simd128.h>,
// lane for lane the same integers, so the page runs those loops rather
// than their scalar fallbacks. SSE2_CODE says whether either is there.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define SSE2_CODE 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define SSE2_CODE 1

#include <cstdint>

// Only the subset the loops call, with SSE2's meaning where the two differ
// (shift counts past the lane width, the high half of a product).
typedef v128_t __m128i;
typedef v128_t __m128;

#define SSE2_INLINE static inline __attribute__((always_inline))

SSE2_INLINE __m128i _mm_setzero_si128() { return wasm_i32x4_splat(0); }
SSE2_INLINE __m128i _mm_set1_epi16(int16_t a) { return wasm_i16x8_splat(a); }
SSE2_INLINE __m128i _mm_set1_epi32(int32_t a) { return wasm_i32x4_splat(a); }
SSE2_INLINE __m128i _mm_setr_epi16(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g,
                                   int16_t h) {
  return wasm_i16x8_make(a, b, c, d, e, f, g, h);
}
SSE2_INLINE __m128i _mm_loadu_si128(const __m128i* p) { return wasm_v128_load(p); }
SSE2_INLINE __m128i _mm_loadl_epi64(const __m128i* p) { return wasm_v128_load64_zero(p); }
SSE2_INLINE void _mm_storeu_si128(__m128i* p, __m128i a) { wasm_v128_store(p, a); }

SSE2_INLINE __m128i _mm_and_si128(__m128i a, __m128i b) { return wasm_v128_and(a, b); }
SSE2_INLINE __m128i _mm_or_si128(__m128i a, __m128i b) { return wasm_v128_or(a, b); }

SSE2_INLINE __m128i _mm_add_epi16(__m128i a, __m128i b) { return wasm_i16x8_add(a, b); }
SSE2_INLINE __m128i _mm_sub_epi16(__m128i a, __m128i b) { return wasm_i16x8_sub(a, b); }
SSE2_INLINE __m128i _mm_mullo_epi16(__m128i a, __m128i b) { return wasm_i16x8_mul(a, b); }
// The upper 16 bits of each 32-bit product: the odd halves of the widened
// products, in lane order.
SSE2_INLINE __m128i _mm_mulhi_epi16(__m128i a, __m128i b) {
  return wasm_i16x8_shuffle(wasm_i32x4_extmul_low_i16x8(a, b), wasm_i32x4_extmul_high_i16x8(a, b), 1, 3, 5, 7, 9,
                            11, 13, 15);
}
SSE2_INLINE __m128i _mm_min_epi16(__m128i a, __m128i b) { return wasm_i16x8_min(a, b); }
SSE2_INLINE __m128i _mm_max_epi16(__m128i a, __m128i b) { return wasm_i16x8_max(a, b); }
SSE2_INLINE __m128i _mm_subs_epu8(__m128i a, __m128i b) { return wasm_u8x16_sub_sat(a, b); }
// SSE2 fills with the sign past 15 and clears past 15; wasm takes the
// count modulo 16.
SSE2_INLINE __m128i _mm_srai_epi16(__m128i a, int n) { return wasm_i16x8_shr(a, n > 15 ? 15 : n); }
SSE2_INLINE __m128i _mm_slli_epi16(__m128i a, int n) { return n > 15 ? wasm_i32x4_splat(0) : wasm_i16x8_shl(a, n); }

SSE2_INLINE __m128i _mm_cmpeq_epi16(__m128i a, __m128i b) { return wasm_i16x8_eq(a, b); }
SSE2_INLINE __m128i _mm_cmpeq_epi32(__m128i a, __m128i b) { return wasm_i32x4_eq(a, b); }
SSE2_INLINE __m128i _mm_cmpgt_epi16(__m128i a, __m128i b) { return wasm_i16x8_gt(a, b); }

SSE2_INLINE __m128i _mm_unpacklo_epi8(__m128i a, __m128i b) {
  return wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
SSE2_INLINE __m128i _mm_unpacklo_epi16(__m128i a, __m128i b) { return wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11); }
SSE2_INLINE __m128i _mm_unpackhi_epi16(__m128i a, __m128i b) {
  return wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}

SSE2_INLINE __m128 _mm_castsi128_ps(__m128i a) { return a; }
SSE2_INLINE int _mm_movemask_epi8(__m128i a) { return int(wasm_i8x16_bitmask(a)); }
// The sign bit of each 32-bit lane.
SSE2_INLINE int _mm_movemask_ps(__m128 a) { return int(wasm_i32x4_bitmask(a)); }

#undef SSE2_INLINE
#else
#define SSE2_CODE 0
#endif
