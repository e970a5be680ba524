// The shared numeric helpers: the Q15 sine table (the only trigonometry of
// the show), the process-wide 15-bit generator and its 30-bit pairing, the
// independent Random records, and per-channel arithmetic on 0x00RRGGBB.
// The whole show depends on the order of every rand15 draw.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

inline constexpr int32_t sine_size = 1024;
inline constexpr int32_t sine_mask = 1023;
// Peak 32766, never 32767: entries 255 and 256 both hold it.
extern const std::array<int16_t, 1024> sine_table;

// One process-wide state, 1 at start-up; the show seeds it once.
int32_t rand15();
void rand15_seed(uint32_t seed);
uint32_t rand15_state();
int32_t random_int30();
// n rand15 values in a row into out, leaving the state as n calls would.
void rand15_fill(int32_t* out, int32_t n);

struct Random {
  uint32_t counter = 0x12345678;
  uint32_t factor = 33141;
  uint32_t spare = 0xA5A5A5A5;
  uint32_t value = 1;
};

extern bool random_report_on;
std::unique_ptr<Random> random_new();
// 0 .. 2^24 - 1; a missing record reports and gives 0.
uint32_t random_next(Random* r);

// Inline: whole-image loops call these per pixel and vectorize them.
inline uint32_t rgb_add(uint32_t a, uint32_t b) {
  uint32_t r = ((a >> 16) & 0xFF) + ((b >> 16) & 0xFF);
  uint32_t g = ((a >> 8) & 0xFF) + ((b >> 8) & 0xFF);
  uint32_t bl = (a & 0xFF) + (b & 0xFF);
  r = r > 255 ? 255 : r;
  g = g > 255 ? 255 : g;
  bl = bl > 255 ? 255 : bl;
  return r << 16 | g << 8 | bl;
}

inline uint32_t rgb_sub(uint32_t a, uint32_t b) {
  int32_t r = int32_t((a >> 16) & 0xFF) - int32_t((b >> 16) & 0xFF);
  int32_t g = int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF);
  int32_t bl = int32_t(a & 0xFF) - int32_t(b & 0xFF);
  r = r < 0 ? 0 : r;
  g = g < 0 ? 0 : g;
  bl = bl < 0 ? 0 : bl;
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(bl);
}

inline uint32_t rgb_average(uint32_t a, uint32_t b) {
  const uint32_t r = (((a >> 16) & 0xFF) + ((b >> 16) & 0xFF)) >> 1;
  const uint32_t g = (((a >> 8) & 0xFF) + ((b >> 8) & 0xFF)) >> 1;
  const uint32_t bl = ((a & 0xFF) + (b & 0xFF)) >> 1;
  return r << 16 | g << 8 | bl;
}

inline uint32_t rgb_add_grey(uint32_t a, uint32_t level) { return rgb_add(a, (level & 0xFF) * 0x010101u); }
