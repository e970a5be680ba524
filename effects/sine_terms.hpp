// The three-term sine scheme shared by the dot field and the waves: a point
// is the centre plus three amplitude-weighted sines per axis, and the
// phases move by steps that may be any 32-bit value. Only a step's value
// modulo 1024 matters, and 2^32 is a multiple of 1024, so phase arithmetic
// in unsigned 32 bits stays exact however far a step has wrapped.
#pragma once
#include <cstdint>

#include "raster/numeric.hpp"

struct SinePair {
  int32_t x = 0;
  int32_t y = 0;
};

struct SinePosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
};

struct SineSize {
  int32_t width = 256;
  int32_t height = 256;
  int32_t depth = 256;
};

// The random ranges of one term: its per-frame speed is sign * (r mod
// speed_mod) plus speed_x or speed_y, its per-point step likewise.
struct SineTermRanges {
  int32_t speed_mod, speed_x, speed_y;
  int32_t step_mod, step_x, step_y;
  int32_t sign;
};

// Draws one term from rand15, in the order phase x, phase y, speed x,
// speed y, step x, step y. rand15 is never negative, so % is the plain
// remainder.
inline void sine_term_randomize(SinePair& phase, SinePair& speed, SinePair& step,
                                const SineTermRanges& r) {
  phase.x = rand15() % 1024;
  phase.y = rand15() % 1024;
  speed.x = r.sign * (rand15() % r.speed_mod) + r.speed_x;
  speed.y = r.sign * (rand15() % r.speed_mod) + r.speed_y;
  step.x = r.sign * (rand15() % r.step_mod) + r.step_x;
  step.y = r.sign * (rand15() % r.step_mod) + r.step_y;
}

inline int32_t sine_phase_step(int32_t phase, int32_t step) {
  return int32_t((uint32_t(phase) + uint32_t(step)) & uint32_t(sine_mask));
}

inline void sine_pair_step(SinePair& phase, const SinePair& step) {
  phase.x = sine_phase_step(phase.x, step.x);
  phase.y = sine_phase_step(phase.y, step.y);
}

// centre + ((a1 S[p1] + a2 S[p2] + a3 S[p3]) >> 16), summed in 32 bits with
// wrap-around and shifted arithmetically.
inline int32_t sine_term_sum(int32_t centre, int32_t a1, int32_t p1, int32_t a2, int32_t p2,
                             int32_t a3, int32_t p3) {
  const uint32_t sum = uint32_t(a1) * uint32_t(int32_t(sine_table[size_t(p1 & sine_mask)])) +
                       uint32_t(a2) * uint32_t(int32_t(sine_table[size_t(p2 & sine_mask)])) +
                       uint32_t(a3) * uint32_t(int32_t(sine_table[size_t(p3 & sine_mask)]));
  return int32_t(uint32_t(centre) + uint32_t(int32_t(sum) >> 16));
}

// The n points of the scheme, x and y in turn from p on: point i's phases
// are the first point's (a1, a2, a3) plus i steps, modulo the table.
void sine_terms_points(int32_t* p, int32_t n, int32_t cx, int32_t cy, SinePair a1, SinePair a2,
                       SinePair a3, SinePair m1, SinePair m2, SinePair m3, SinePair s1, SinePair s2,
                       SinePair s3);
// One axis of the same points, p[i * stride] for point i: where only the
// heights are needed.
void sine_terms_axis(int32_t* p, int32_t stride, int32_t n, int32_t c, int32_t a1, int32_t a2, int32_t a3,
                     int32_t m1, int32_t m2, int32_t m3, int32_t s1, int32_t s2, int32_t s3);
