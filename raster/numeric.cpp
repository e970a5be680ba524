#include "raster/numeric.hpp"

#include "raster/report.hpp"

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

int32_t random_int30() {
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
  r->factor = (r->value * r->counter * r->factor) & 0xFFFFFF;
  r->value = (r->value + r->counter + r->factor) & 0xFFFFFF;
  return r->value;
}
