// Sample: the growable array of signed 32-bit values behind every waveform
// (instruments, pattern, song, the bar handed to sound output) and the
// show's colour tables. It knows nothing of rates or scales; arithmetic
// wraps in 32 bits and nothing saturates.
//
// Every operation takes the buffer first. A missing buffer, one without
// elements (capacity 0; sample_set_capacity and sample_set_count excepted)
// or an argument out of range makes the "SAMPLE error\n" report and changes
// nothing; value-returning calls then give 0. Elements past `count` keep
// their values until the storage is reallocated.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct Sample {
  int32_t count = 0;
  int32_t capacity = 32;
  std::vector<int32_t> elements = std::vector<int32_t>(32, 0);  // empty exactly when capacity is 0
};

extern bool sample_report_on;

std::unique_ptr<Sample> sample_new();
void sample_free(std::unique_ptr<Sample>& sample);

// n == capacity: nothing; 0: releases everything; otherwise fresh zeroed
// storage keeping the first min(count, n) values.
void sample_set_capacity(Sample* s, int32_t n);
// Grows the capacity to exactly n when needed; clears nothing.
void sample_set_count(Sample* s, int32_t n);
int32_t sample_get(const Sample* s, int32_t index);
void sample_set(Sample* s, int32_t index, int32_t value);
// Doubles the capacity when full.
void sample_push(Sample* s, int32_t value);
void sample_clear(Sample* s);
// n values from src[src_index] to dst[dst_index]; overlaps within one
// buffer copy correctly.
void sample_copy_range(const Sample* src, Sample* dst, int32_t n, int32_t src_index,
                       int32_t dst_index);
// Element i moves to (i + n) mod count.
void sample_rotate(Sample* s, int32_t n);
// Element-wise over the smaller of the two counts.
void sample_add(Sample* s, const Sample* other);
void sample_multiply(Sample* s, const Sample* other);
void sample_scale(Sample* s, int32_t k);
// Truncates toward zero.
void sample_divide(Sample* s, int32_t k);
// Arithmetic shift by 0 .. 31; 32 leaves the values as they are.
void sample_shift_right(Sample* s, int32_t n);
int32_t sample_min(const Sample* s);
int32_t sample_max(const Sample* s);
// Lowest index among equal extremes.
int32_t sample_index_of_min(const Sample* s);
int32_t sample_index_of_max(const Sample* s);
// Scales so the largest magnitude becomes `peak` (64-bit fixed point, so
// a positive extreme may land one below it). An all-zero buffer is left.
void sample_normalize(Sample* s, int32_t peak);
// An integer midpoint line of values over an index range; the indices are
// put in order first, the values are not.
void sample_ramp(Sample* s, int32_t first, int32_t start_value, int32_t last, int32_t end_value);
