// Frame timer: paces the scenes to a target rate, measures each frame's
// work and counts frames. The clock is the backend's wrapping millisecond
// count times 1000; tests may put a clock of their own in its place.
#pragma once
#include <cstdint>
#include <memory>

struct FrameTimer {
  int32_t target_rate = 0;
  int32_t measured_rate = 0;
  int32_t shown_rate = 0;
  int32_t remaining_us = 0;
  double start_us = 0;
  double end_us = 0;
  double elapsed_us = 0;
  int32_t frame_count = 0;  // fps_end calls since creation; never reset
};

std::unique_ptr<FrameTimer> fps_new();
void fps_begin(FrameTimer* timer);
void fps_end(FrameTimer* timer);
void fps_wait(FrameTimer* timer);
// For the presentation pacing (present_pacer.hpp, system.cpp), which only
// reads the timer; its fields are the show's alone. The rate: the target
// of the timer last begun, or the show's starting 50 before any.
int32_t fps_presentation_rate();
// True once for the first presentation after an fps_begin: one inside a
// frame the timer measures, which the pacing must not hold.
bool fps_take_timed_presentation();

// The module's own marks between calls, which a copy of the show keeps
// with the timer record (platform_reset.hpp).
struct FpsMarks {
  int32_t presentation_rate = 50;
  bool timed_presentation = false;
  bool unwaited_end = false;
};
FpsMarks fps_marks();
void fps_set_marks(const FpsMarks& marks);

// Null restores the backend's clock and sleep.
using FpsTicks = uint32_t (*)();
using FpsSleep = void (*)(uint32_t ms);
void fps_set_clock(FpsTicks ticks, FpsSleep sleep);
