// Whole-buffer loops that the compiler vectorizes are built twice on
// x86-64 Linux, for the baseline processor and for one with AVX2, and the
// loader picks one for the processor at hand. Both compute the same
// integers: only the vector width differs. The sanitizer build keeps the
// baseline loops alone, so the suite's golden digests check both builds.
#pragma once

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_LOOPS
#endif
