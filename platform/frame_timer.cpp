#include "platform/frame_timer.hpp"

#include "platform/system.hpp"

namespace {
FpsTicks ticks_hook = nullptr;
FpsSleep sleep_hook = nullptr;
int32_t presentation_rate = 50;

double clock_us() {
  uint32_t ms = 0;
  if (ticks_hook) ms = ticks_hook();
  else if (Backend* b = sys_backend()) ms = b->ticks_ms();
  return double(ms) * 1000.0;
}

void sleep_ms(uint32_t ms) {
  if (sleep_hook) sleep_hook(ms);
  else if (Backend* b = sys_backend()) b->sleep_ms(ms);
}

// Truncation toward zero to 32 bits; out of range gives the integer
// "indefinite" value, as the processor's own conversion does.
int32_t truncate32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return int32_t(v);
}
}  // namespace

void fps_set_clock(FpsTicks ticks, FpsSleep sleep) {
  ticks_hook = ticks;
  sleep_hook = sleep;
}

std::unique_ptr<FrameTimer> fps_new() {
  presentation_rate = 50;
  return std::make_unique<FrameTimer>();
}

void fps_begin(FrameTimer* timer) {
  if (!timer) return;
  timer->start_us = clock_us();
  if (timer->target_rate > 0) presentation_rate = timer->target_rate;
}

int32_t fps_presentation_rate() { return presentation_rate; }

void fps_end(FrameTimer* timer) {
  if (!timer) return;
  timer->frame_count = int32_t(uint32_t(timer->frame_count) + 1u);
  timer->end_us = clock_us();
  timer->elapsed_us = double(truncate32(timer->end_us - timer->start_us));
  if (!(timer->elapsed_us > 0.0)) timer->elapsed_us = 1.0;
  timer->measured_rate = truncate32(1000000.0 / timer->elapsed_us);
}

void fps_wait(FrameTimer* timer) {
  if (!timer || timer->target_rate <= 0) return;
  const int32_t period = 1000000 / timer->target_rate;
  timer->remaining_us = truncate32(double(period) - timer->elapsed_us);
  if (timer->remaining_us > 0) {
    sleep_ms(uint32_t(timer->remaining_us / 1000));
    timer->shown_rate = timer->target_rate;
  } else {
    timer->shown_rate = truncate32(1000000.0 / timer->elapsed_us);
  }
}
