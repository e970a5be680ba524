// Whole-buffer loops that the compiler vectorizes are built twice on
// x86-64, for the baseline processor and for one with AVX2, and each call
// takes the one for the processor at hand, asked once. Both compute the
// same integers: only the vector width differs. The choice is made in the
// program, with no loader support, so the Linux and the Windows builds
// (and any other x86-64 one) share it. The sanitizer builds keep the
// baseline loops alone, so the suite's golden digests check both.
#pragma once

#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WIDE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WIDE_SANITIZED 1
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(WIDE_SANITIZED)
// For hand-written AVX2 code beside a baseline version: the attribute for
// the AVX2 function, and whether this processor may run it.
#define WIDE_AVX2_CODE 1
#define WIDE_AVX2 __attribute__((target("avx2")))
inline bool wide_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}
// WIDE_FUNCTION(R, name, (parameters), (arguments)) { body } defines
// R name(parameters): the body is built into a baseline and an AVX2
// function, and each call goes to one of them.
#define WIDE_FUNCTION(R, name, PARAMS, ARGS)                                         \
  static inline __attribute__((always_inline)) R name##_wide PARAMS;                \
  WIDE_AVX2 __attribute__((noinline)) static R name##_wide_avx2 PARAMS { return name##_wide ARGS; } \
  __attribute__((noinline)) static R name##_wide_base PARAMS { return name##_wide ARGS; }          \
  R name PARAMS { return wide_avx2() ? name##_wide_avx2 ARGS : name##_wide_base ARGS; }           \
  static inline __attribute__((always_inline)) R name##_wide PARAMS
#else
#define WIDE_AVX2_CODE 0
#define WIDE_FUNCTION(R, name, PARAMS, ARGS) R name PARAMS
#endif

// clang 14 moves the splat of a shift count that a loop never changes out
// of the loop, and the wasm backend, which no longer sees it beside the
// shift, then shifts lane by lane. A count passed through here stays in the
// loop: its vector shifts are one i32x4.shr each. Elsewhere it is the count.
#if defined(__wasm_simd128__)
static inline __attribute__((always_inline)) int wide_shift_count(int n) {
  __asm__ volatile("" : "+r"(n));
  return n;
}
#else
static inline __attribute__((always_inline)) int wide_shift_count(int n) { return n; }
#endif
