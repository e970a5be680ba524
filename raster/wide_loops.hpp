// Whole-buffer loops that the compiler vectorizes are built twice on
// x86-64 Linux, for the baseline processor and for one with AVX2, and the
// loader picks one for the processor at hand. Both compute the same
// integers: only the vector width differs. The sanitizer builds keep the
// baseline loops alone, so the suite's golden digests check both builds
// (ThreadSanitizer could not even start: the loader runs the choosers
// before its run-time is up).
#pragma once

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
// For hand-written AVX2 code beside a baseline version: the attribute for
// the AVX2 function, and whether this processor may run it.
#define WIDE_AVX2_CODE 1
#define WIDE_AVX2 __attribute__((target("avx2")))
inline bool wide_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#else
#define WIDE_LOOPS
#define WIDE_AVX2_CODE 0
#endif
