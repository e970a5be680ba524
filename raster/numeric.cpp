/*
 * Unfolds a quarter wave into the full sine table and supplies two kinds of pseudo-random numbers.
 * Single draws, paired draws and the bulk fill advance one shared state, so their order decides
 * later values. Random records carry their own.
 */
#include "raster/numeric.hpp"

#include <cstring>

#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

namespace {
constexpr int16_t quarter[256] = {
#include "raster/sine_quarter.inc"
};

constexpr std::array<int16_t, 1024> build_sine() {
  std::array<int16_t, 1024> t{};
  for (int k = 0; k < 256; ++k) {
    t[k] = quarter[k];
    t[256 + k] = quarter[255 - k];
  }
  for (int k = 0; k < 512; ++k) t[512 + k] = int16_t(-t[k]);
  return t;
}

uint32_t shared_state = 1;
}  // namespace

const std::array<int16_t, 1024> sine_table = build_sine();

int32_t rand15() {
  shared_state = shared_state * 214013u + 2531011u;
  return int32_t((shared_state >> 16) & 0x7FFF);
}

void rand15_seed(uint32_t seed) { shared_state = seed; }
uint32_t rand15_state() { return shared_state; }

namespace {
constexpr uint32_t lcg_a = 214013u, lcg_c = 2531011u;

// The generator's step taken n times, as one multiply and add.
struct Jump {
  uint32_t a = 1, c = 0;
};
// Squares the step once per bit of n and folds in the set ones: for 8, three squarings, then one
// fold. For 0 it returns the identity, which leaves a state unchanged.
Jump jump(uint32_t n) {
  Jump out, step{lcg_a, lcg_c};
  for (; n; n >>= 1) {
    if (n & 1) out = {out.a * step.a, out.c * step.a + step.c};
    step = {step.a * step.a, step.c * step.a + step.c};
  }
  return out;
}
}  // namespace

// Eight lanes each jump eight draws ahead, so no draw waits for the one
// before it; the values come out in the order single calls give them.
WIDE_FUNCTION(void, rand15_fill, (int32_t* out, int32_t n), (out, n)) {
  if (n <= 0) return;
  const uint32_t start = shared_state;
  constexpr int32_t lanes = 8;
  int32_t i = 0;
  if (n >= 2 * lanes) {
    typedef uint32_t Lanes __attribute__((vector_size(4 * lanes)));
    Lanes lane;
    uint32_t s = start;
    for (int32_t j = 0; j < lanes; ++j) lane[j] = s = s * lcg_a + lcg_c;
    const Jump ahead = jump(lanes);
    for (; i + lanes <= n; i += lanes) {
      const Lanes v = (lane >> 16) & 0x7FFF;
      std::memcpy(out + i, &v, sizeof v);
      lane = lane * ahead.a + ahead.c;
    }
  }
  // The lanes have run past i, so the state after i draws is rebuilt from the start. With n = 20
  // the blocks write 16 values, the tail 4.
  const Jump to_i = jump(uint32_t(i));
  uint32_t s = start * to_i.a + to_i.c;
  for (; i < n; ++i) {
    s = s * lcg_a + lcg_c;
    out[i] = int32_t((s >> 16) & 0x7FFF);
  }
  shared_state = s;
}

int32_t random_int30() {
  // A separate statement makes the high half the first draw; the operands of | have no fixed
  // order.
  const int32_t high = rand15();
  return (high << 15) | rand15();
}

bool random_report_on = false;

std::unique_ptr<Random> random_new() { return std::make_unique<Random>(); }

uint32_t random_next(Random* r) {
  if (!r) {
    report(random_report_on, "RANDOM error\n");
    return 0;
  }
  r->counter += 1;
  // Takes the new counter but the old value; the next line needs the new factor.
  r->factor = (r->value * r->counter * r->factor) & 0xFFFFFF;
  r->value = (r->value + r->counter + r->factor) & 0xFFFFFF;
  return r->value;
}
