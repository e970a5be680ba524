// Pointer: where the platform's cursor is, on the desktop and relative to
// the window's client area. The show hides the platform cursor and draws
// its own (see mouse.hpp). One record per process. Failures make the
// "WINPTR error\n" report.
#pragma once
#include <cstdint>

struct Pointer {
  int32_t screen_x = 0;
  int32_t screen_y = 0;
  int32_t window_x = 0;
  int32_t window_y = 0;
};

extern bool winptr_report_on;

// Needs the display; hides the platform cursor on every call and returns
// the same record each time (null, reported, without a display).
Pointer* winptr_new();
// Updates the record from the platform; unchanged when it cannot tell.
void winptr_read(Pointer* pointer);
// Drops the record: a fresh process for tests.
void winptr_reset();
// The record winptr_new made, or null before it; and the record set to
// `value` (made when missing) or dropped (null), as a seek puts it back.
Pointer* winptr_record();
Pointer* winptr_adopt(const Pointer* value);
