#include "audio/sample.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

bool sample_report_on = false;

namespace {
// Beyond this (1 GiB of values) a capacity change counts as a failed
// allocation instead of trying to zero-fill the machine's memory.
constexpr int64_t max_capacity = int64_t{1} << 28;

void sample_error() { report(sample_report_on, "SAMPLE error\n"); }

bool usable(const Sample* s) {
  if (!s || s->elements.empty()) {
    sample_error();
    return false;
  }
  return true;
}

// The element-wise arithmetic wraps in 32 bits, as two's complement does.
inline int32_t wrap_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
}  // namespace

std::unique_ptr<Sample> sample_new() {
  std::unique_ptr<Sample> s(new (std::nothrow) Sample);
  if (!s) sample_error();
  return s;
}

void sample_free(std::unique_ptr<Sample>& sample) {
  if (!sample) {
    sample_error();
    return;
  }
  sample.reset();
}

void sample_set_capacity(Sample* s, int32_t n) {
  if (!s || n < 0) {
    sample_error();
    return;
  }
  if (n == s->capacity) return;
  if (n == 0) {
    s->elements.clear();
    s->elements.shrink_to_fit();
    s->capacity = s->count = 0;
    return;
  }
  if (n > max_capacity) {
    sample_error();
    return;
  }
  std::vector<int32_t> fresh;
  try {
    fresh.assign(size_t(n), 0);
  } catch (const std::bad_alloc&) {
    sample_error();
    return;
  }
  s->count = std::min(s->count, n);
  if (s->count > 0) std::memcpy(fresh.data(), s->elements.data(), size_t(s->count) * sizeof(int32_t));
  s->elements.swap(fresh);
  s->capacity = n;
}

void sample_set_count(Sample* s, int32_t n) {
  if (!s || n < 0) {
    sample_error();
    return;
  }
  if (n > s->capacity) {
    sample_set_capacity(s, n);
    if (s->capacity != n) return;
  }
  s->count = n;
}

int32_t sample_get(const Sample* s, int32_t index) {
  if (!usable(s)) return 0;
  if (index < 0 || index >= s->count) {
    sample_error();
    return 0;
  }
  return s->elements[size_t(index)];
}

void sample_set(Sample* s, int32_t index, int32_t value) {
  if (!usable(s)) return;
  if (index < 0 || index >= s->count) {
    sample_error();
    return;
  }
  s->elements[size_t(index)] = value;
}

void sample_push(Sample* s, int32_t value) {
  if (!usable(s)) return;
  if (s->count >= s->capacity) {
    const int64_t doubled = int64_t{s->capacity} * 2;
    if (doubled > max_capacity) {
      sample_error();
      return;
    }
    sample_set_capacity(s, int32_t(doubled));
    if (s->count >= s->capacity) return;
  }
  s->elements[size_t(s->count++)] = value;
}

void sample_clear(Sample* s) {
  if (!usable(s)) return;
  std::fill_n(s->elements.begin(), s->count, 0);
}

void sample_copy_range(const Sample* src, Sample* dst, int32_t n, int32_t src_index,
                       int32_t dst_index) {
  if (!usable(src) || !usable(dst)) return;
  if (src_index < 0 || dst_index < 0 || int64_t{src_index} + n > src->count ||
      int64_t{dst_index} + n > dst->count) {
    sample_error();
    return;
  }
  if (n <= 0) return;
  // memmove is the backwards copy whenever the destination overlaps ahead.
  std::memmove(dst->elements.data() + dst_index, src->elements.data() + src_index,
               size_t(n) * sizeof(int32_t));
}

void sample_rotate(Sample* s, int32_t n) {
  if (!usable(s)) return;
  if (n < 0) {
    sample_error();
    return;
  }
  if (s->count == 0) return;
  const int32_t shift = n % s->count;
  if (shift == 0) return;
#if defined(__wasm__)
  // The last `shift` values aside, the rest moved up, those put first: three
  // of the browser's memmoves, where libc++'s rotate walks the buffer in
  // cycles of single values.
  static thread_local std::vector<int32_t> aside;
  int32_t* v = s->elements.data();
  const int32_t rest = s->count - shift;
  aside.assign(v + rest, v + s->count);
  std::memmove(v + shift, v, size_t(rest) * sizeof(int32_t));
  std::memcpy(v, aside.data(), size_t(shift) * sizeof(int32_t));
#else
  auto begin = s->elements.begin();
  std::rotate(begin, begin + (s->count - shift), begin + s->count);
#endif
}

WIDE_FUNCTION(void, sample_add, (Sample* s, const Sample* other), (s, other)) {
  if (!usable(s) || !usable(other)) return;
  const int32_t n = std::min(s->count, other->count);
  int32_t* a = s->elements.data();
  const int32_t* b = other->elements.data();
  for (int32_t i = 0; i < n; ++i) a[i] = wrap_add(a[i], b[i]);
}

void sample_multiply(Sample* s, const Sample* other) {
  if (!usable(s) || !usable(other)) return;
  const int32_t n = std::min(s->count, other->count);
  int32_t* a = s->elements.data();
  const int32_t* b = other->elements.data();
  for (int32_t i = 0; i < n; ++i) a[i] = wrap_mul(a[i], b[i]);
}

void sample_scale(Sample* s, int32_t k) {
  if (!usable(s)) return;
  // The stores may alias the count, so it is read once.
  int32_t* a = s->elements.data();
  const int32_t n = s->count;
  for (int32_t i = 0; i < n; ++i) a[i] = wrap_mul(a[i], k);
}

void sample_divide(Sample* s, int32_t k) {
  if (!usable(s)) return;
  if (k == 0) {
    sample_error();
    return;
  }
  int32_t* a = s->elements.data();
  const int32_t n = s->count;
  if (k == -1) {
    // The one quotient that overflows: -2^31 / -1 wraps to itself.
    for (int32_t i = 0; i < n; ++i) a[i] = int32_t(0u - uint32_t(a[i]));
    return;
  }
  for (int32_t i = 0; i < n; ++i) a[i] /= k;
}

WIDE_FUNCTION(void, sample_shift_right, (Sample* s, int32_t n), (s, n)) {
  if (!usable(s)) return;
  if (n < 0 || n > 32) {
    sample_error();
    return;
  }
  if (n == 32) return;
  int32_t* a = s->elements.data();
  const int32_t count = s->count;
  for (int32_t i = 0; i < count; ++i) a[i] >>= n;
}

namespace {
bool has_values(const Sample* s) {
  if (!usable(s)) return false;
  if (s->count < 1) {
    sample_error();
    return false;
  }
  return true;
}
}  // namespace

namespace {
// Plain reductions that the compiler turns into vector code; the index is
// found afterwards, so the first of equal extremes wins.
int32_t lowest(const int32_t* a, int32_t n) {
  int32_t m = a[0];
  for (int32_t i = 1; i < n; ++i) m = a[i] < m ? a[i] : m;
  return m;
}
int32_t highest(const int32_t* a, int32_t n) {
  int32_t m = a[0];
  for (int32_t i = 1; i < n; ++i) m = a[i] > m ? a[i] : m;
  return m;
}
int32_t first_index(const int32_t* a, int32_t n, int32_t value) {
  return int32_t(std::find(a, a + n, value) - a);
}
}  // namespace

WIDE_FUNCTION(int32_t, sample_min, (const Sample* s), (s)) {
  if (!has_values(s)) return 0;
  return lowest(s->elements.data(), s->count);
}

WIDE_FUNCTION(int32_t, sample_max, (const Sample* s), (s)) {
  if (!has_values(s)) return 0;
  return highest(s->elements.data(), s->count);
}

WIDE_FUNCTION(int32_t, sample_index_of_min, (const Sample* s), (s)) {
  if (!has_values(s)) return 0;
  const int32_t* a = s->elements.data();
  return first_index(a, s->count, lowest(a, s->count));
}

WIDE_FUNCTION(int32_t, sample_index_of_max, (const Sample* s), (s)) {
  if (!has_values(s)) return 0;
  const int32_t* a = s->elements.data();
  return first_index(a, s->count, highest(a, s->count));
}

WIDE_FUNCTION(void, sample_normalize, (Sample* s, int32_t peak), (s, peak)) {
  if (!has_values(s)) return;
  if (peak <= 0) {
    sample_error();
    return;
  }
  const int32_t n = s->count;
  const int32_t lo = lowest(s->elements.data(), n);
  const int32_t hi = highest(s->elements.data(), n);
  const int64_t m = std::max(std::llabs(lo), std::llabs(hi));
  if (m == 0) return;
  const int64_t f = (int64_t{peak} << 32) / m;
  // |x| <= m, so |x * f| <= peak * 2^32 stays inside 64 bits.
  int32_t* w = s->elements.data();
  for (int32_t i = 0; i < n; ++i) w[i] = int32_t((int64_t{w[i]} * f) >> 32);
}

void sample_ramp(Sample* s, int32_t first, int32_t start_value, int32_t last, int32_t end_value) {
  if (!usable(s)) return;
  if (first > last) std::swap(first, last);
  if (first < 0 || last >= s->count) {
    sample_error();
    return;
  }
  int32_t* out = s->elements.data() + first;
  const int64_t n = int64_t{last} - first;
  const int64_t diff = int64_t{end_value} - start_value;
  const int64_t d = diff < 0 ? -diff : diff;
  const int64_t step = diff > 0 ? 1 : (diff < 0 ? -1 : 0);
  int64_t v = start_value;
  out[0] = start_value;
  if (n == 0) return;
  if (n > d) {
    // At most one value step per element.
    int64_t e = n >> 1;
    for (int64_t j = 0;;) {
      e -= d;
      if (e <= 0) {
        e += n;
        v += step;
      }
      if (++j > n) break;
      out[j] = int32_t(v);
    }
    return;
  }
  // n <= d: after each element the error term is stepped down by n until
  // it is no longer positive. From the second element on it starts in
  // (d - n, d], so that takes d / n or d / n + 1 steps: the same values as
  // the one-at-a-time loop without its inner iterations.
  int64_t e = d >> 1;
  if (e > 0) {
    const int64_t k = (e + n - 1) / n;
    v += step * k;
    e -= k * n;
  }
  e += d;
  const int64_t q = d / n, qn = q * n;
  for (int64_t j = 1; j <= n; ++j) {
    out[j] = int32_t(v);
    e -= qn;
    int64_t k = q;
    if (e > 0) {
      e -= n;
      ++k;
    }
    v += step * k;
    e += d;
  }
}
