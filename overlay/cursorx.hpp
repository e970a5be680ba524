// CURSORX: a running phase on a wave of `length` steps. `start` is the
// phase of the first column and moves by `speed` per advance; `offset`
// walks across the columns by `offset_step`. Every operation returns the
// new value, (start + offset) mod length, never negative. A missing record
// or a length that is not positive makes the "CURSORX Error.\n" report.
#pragma once
#include <cstdint>
#include <memory>

struct CURSORX {
  int32_t length = 1024;
  int32_t value = 0;
  int32_t start = 0;
  int32_t speed = 1;
  int32_t offset = 0;
  int32_t offset_step = 2;
};

extern bool cursorx_report_on;

std::unique_ptr<CURSORX> cursorx_new();
int32_t cursorx_advance(CURSORX* wave);
int32_t cursorx_next(CURSORX* wave);
int32_t cursorx_set_offset(CURSORX* wave, int32_t offset);
