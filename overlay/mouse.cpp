/*
 * mouse_update snapshots the linked pointer and mouse_draw copies the picture into the target at
 * the snapshot's window position; either one only reports when a link it needs is null.
 */
#include "overlay/mouse.hpp"

#include "platform/display.hpp"
#include "raster/report.hpp"

bool mouse_report_on = false;

namespace {
void mouse_error() { report(mouse_report_on, "MOUSE error\n"); }
}  // namespace

std::unique_ptr<Mouse> mouse_new() {
  if (!windpy_display()) {
    mouse_error();
    return nullptr;
  }
  return std::make_unique<Mouse>();
}

void mouse_update(Mouse* mouse) {
  if (!mouse || !mouse->pointer) {
    mouse_error();
    return;
  }
  // A copy, so later pointer movement does not affect drawing until the next update.
  mouse->state = *mouse->pointer;
}

void mouse_draw(Mouse* mouse) {
  if (!mouse || !mouse->picture || !mouse->target) {
    mouse_error();
    return;
  }
  img_copy_keyed(mouse->picture, mouse->target, 0, 0, mouse->state.window_x, mouse->state.window_y,
                 mouse->picture->width, mouse->picture->height);
}
