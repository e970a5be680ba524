/*
 * Keeps the single pointer record, which this module owns and callers hold only as a plain
 * pointer. winptr_reset, or adopting null, frees it and leaves such pointers dangling.
 */
#include "platform/pointer.hpp"

#include <memory>

#include "platform/display.hpp"
#include "platform/backend_top.hpp"
#include "raster/report.hpp"

bool winptr_report_on = false;

namespace {
std::unique_ptr<Pointer> the_pointer;
void winptr_error() { report(winptr_report_on, "WINPTR error\n"); }
}  // namespace

Pointer* winptr_new() {
  if (!windpy_display()) {
    winptr_error();
    return nullptr;
  }
  // A second call hands back the same record with its last position.
  if (!the_pointer) the_pointer = std::make_unique<Pointer>();
  if (Backend* b = backend_top()) b->hide_cursor();
  return the_pointer.get();
}

void winptr_read(Pointer* pointer) {
  if (!pointer) {
    winptr_error();
    return;
  }
  Backend* b = backend_top();
  int32_t sx = 0, sy = 0, wx = 0, wy = 0;
  // Without a backend or a position, the record keeps its previous values.
  if (!b || !b->cursor_pos(sx, sy, wx, wy)) return;
  *pointer = {sx, sy, wx, wy};
}

void winptr_reset() { the_pointer.reset(); }
Pointer* winptr_record() { return the_pointer.get(); }

Pointer* winptr_adopt(const Pointer* value) {
  if (!value) {
    the_pointer.reset();
    return nullptr;
  }
  // An existing record is overwritten in place, so pointers to it stay valid.
  if (!the_pointer) the_pointer = std::make_unique<Pointer>();
  *the_pointer = *value;
  return the_pointer.get();
}
