// CURSOR: a wrapping index over a sequence of elements it does not own,
// used to walk a text in a loop. A step may be negative or larger than the
// length; the position always ends in 0 .. length - 1. Over no elements
// the position stays 0. A missing cursor makes the "CURSOR Error.\n" report.
#pragma once
#include <cstdint>
#include <memory>

struct CURSOR {
  int32_t position = 0;
  int32_t step = 1;
  int32_t length = 4;
  const char* data = "ZERV";  // not owned
  int32_t mark = 0;
};

extern bool cursor_report_on;

std::unique_ptr<CURSOR> cursor_new();
// Releases the cursor; the data stays.
void cursor_free(std::unique_ptr<CURSOR>& cursor);
void cursor_set(CURSOR* cursor, const char* data, int32_t length, int32_t step);
void cursor_step(CURSOR* cursor);
void cursor_mark(CURSOR* cursor);
void cursor_restore(CURSOR* cursor);
