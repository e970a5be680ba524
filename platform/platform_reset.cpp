/*
 * Clears, copies out and puts back the state held by the display, keyboard, pointer and frame
 * timer modules. A snapshot holds the records themselves, not pointers to them, so it stays usable
 * after platform_reset.
 */
#include "platform/platform_reset.hpp"

void platform_reset() {
  windpy_reset();
  winkbd_reset();
  winptr_reset();
}

PlatformRecords platform_records() {
  PlatformRecords r;
  if (const Keyboard* k = winkbd_record()) {
    r.has_keyboard = true;
    r.keyboard = *k;
  }
  r.pending_key = pending_key;
  if (const Pointer* p = winptr_record()) {
    r.has_pointer = true;
    r.pointer = *p;
  }
  r.window_open = windpy_window_open();
  r.fps = fps_marks();
  return r;
}

void platform_set_records(const PlatformRecords& r, Display* display, Keyboard*& keyboard, Pointer*& pointer) {
  // Null stands for a record that was absent when the snapshot was taken.
  keyboard = winkbd_adopt(r.has_keyboard ? &r.keyboard : nullptr);
  pending_key = r.pending_key;
  windpy_adopt(display, r.window_open);
  pointer = winptr_adopt(r.has_pointer ? &r.pointer : nullptr);
  fps_set_marks(r.fps);
}
