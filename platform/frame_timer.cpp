#include "platform/frame_timer.hpp"

#include <utility>

#include "platform/backend_top.hpp"
#include "platform/run.hpp"

namespace {
FpsTicks ticks_hook = nullptr;
FpsSleep sleep_hook = nullptr;
int32_t presentation_rate = 50;
bool timed_presentation = false;  // fps_begin since the last presentation
bool unwaited_end = false;        // fps_end not followed by fps_wait (scene one)

double clock_us() {
  uint32_t ms = 0;
  if (ticks_hook) ms = ticks_hook();
  else if (Backend* b = backend_top()) ms = b->ticks_ms();
  return double(ms) * 1000.0;
}

void sleep_ms(uint32_t ms) {
  if (sleep_hook) sleep_hook(ms);
  else if (Backend* b = backend_top()) b->sleep_ms(ms);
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

FpsMarks fps_marks() { return {presentation_rate, timed_presentation, unwaited_end}; }

void fps_set_marks(const FpsMarks& m) {
  presentation_rate = m.presentation_rate;
  timed_presentation = m.timed_presentation;
  unwaited_end = m.unwaited_end;
}

std::unique_ptr<FrameTimer> fps_new() {
  presentation_rate = 50;
  timed_presentation = unwaited_end = false;
  return std::make_unique<FrameTimer>();
}

void fps_begin(FrameTimer* timer) {
  if (!timer) return;
  if (timer->target_rate > 0) presentation_rate = timer->target_rate;
  // A frame the show did not wait out: the window's pacing waits here,
  // before the clock is read, so the measured work is the frame's alone.
  if (unwaited_end) sys_pace_frame();
  unwaited_end = false;
  timed_presentation = true;
  timer->start_us = clock_us();
}

int32_t fps_presentation_rate() { return presentation_rate; }

bool fps_take_timed_presentation() { return std::exchange(timed_presentation, false); }

void fps_end(FrameTimer* timer) {
  if (!timer) return;
  unwaited_end = true;
  timer->frame_count = int32_t(uint32_t(timer->frame_count) + 1u);
  timer->end_us = clock_us();
  timer->elapsed_us = double(truncate32(timer->end_us - timer->start_us));
  if (!(timer->elapsed_us > 0.0)) timer->elapsed_us = 1.0;
  timer->measured_rate = truncate32(1000000.0 / timer->elapsed_us);
}

void fps_wait(FrameTimer* timer) {
  if (!timer) return;
  unwaited_end = false;
  if (timer->target_rate <= 0) return;
  const int32_t period = 1000000 / timer->target_rate;
  timer->remaining_us = truncate32(double(period) - timer->elapsed_us);
  // The record is complete before the wait: a copy of the show taken in
  // it (seeking's, prepared ahead) goes on from a finished frame.
  if (timer->remaining_us > 0) {
    timer->shown_rate = timer->target_rate;
    sleep_ms(uint32_t(timer->remaining_us / 1000));
  } else {
    timer->shown_rate = truncate32(1000000.0 / timer->elapsed_us);
  }
}
