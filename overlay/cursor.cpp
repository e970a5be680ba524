/*
 * Moves an index round a borrowed sequence: cursor_set starts it at 0, cursor_step wraps it, and
 * cursor_mark and cursor_restore save and bring back one position. A null cursor is reported and
 * nothing changes.
 */
#include "overlay/cursor.hpp"

#include "raster/report.hpp"

bool cursor_report_on = false;

namespace {
void cursor_error() { report(cursor_report_on, "CURSOR Error.\n"); }
}  // namespace

std::unique_ptr<CURSOR> cursor_new() { return std::make_unique<CURSOR>(); }

void cursor_free(std::unique_ptr<CURSOR>& cursor) {
  if (!cursor) {
    cursor_error();
    return;
  }
  cursor.reset();
}

void cursor_set(CURSOR* cursor, const char* data, int32_t length, int32_t step) {
  if (!cursor) {
    cursor_error();
    return;
  }
  cursor->data = data;
  cursor->length = length;
  cursor->step = step;
  cursor->position = 0;
}

void cursor_step(CURSOR* cursor) {
  if (!cursor) {
    cursor_error();
    return;
  }
  if (cursor->length <= 0) {
    // Nothing to walk: no position but 0 exists.
    cursor_error();
    cursor->position = 0;
    return;
  }
  // 64 bits: position + step may pass the 32-bit range.
  int64_t p = (int64_t{cursor->position} + cursor->step) % cursor->length;
  // The remainder takes the sign of the dividend, so a backward step can leave it negative:
  // position 0, step -1, length 4 gives -1, then 3.
  if (p < 0) p += cursor->length;
  cursor->position = int32_t(p);
}

void cursor_mark(CURSOR* cursor) {
  if (!cursor) {
    cursor_error();
    return;
  }
  cursor->mark = cursor->position;
}

void cursor_restore(CURSOR* cursor) {
  if (!cursor) {
    cursor_error();
    return;
  }
  cursor->position = cursor->mark;
}
