// The platform modules' records as a fresh process has them: no window,
// no key waiting, no pointer record. The run's reset and a seek's fresh
// start begin from there. A seek back also keeps their values, with the
// show's, and puts them back.
#pragma once
#include "platform/display.hpp"
#include "platform/frame_timer.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"

void platform_reset();

// The records' values, for a copy of the whole show's state.
struct PlatformRecords {
  bool has_keyboard = false;
  Keyboard keyboard;
  int8_t pending_key = 0;
  bool has_pointer = false;
  Pointer pointer;
  bool window_open = false;
  FpsMarks fps;
};
PlatformRecords platform_records();
// Puts the values back; `display` is the show's display record, which the
// display module points to again. Returns the keyboard and pointer records
// (made when missing, null where the values had none).
void platform_set_records(const PlatformRecords& records, Display* display, Keyboard*& keyboard,
                          Pointer*& pointer);
