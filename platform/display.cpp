/*
 * Connects the show's single display record to the backend: sizes and images go down to it, and
 * its events come back through the message pump. A file-wide state remembers the record and
 * whether a window was ever sized, and nothing is presented before that. windpy_new must come
 * first, since a resize event acts on the remembered record.
 */
#include "platform/display.hpp"

#include "platform/keyboard.hpp"
#include "platform/backend_top.hpp"
#include "platform/run.hpp"
#include "raster/report.hpp"

bool windpy_report_on = false;

namespace {
struct DisplayState {
  Display* display = nullptr;  // the record windpy_new made; owned by its caller
  bool window = false;
};
DisplayState state;

void windpy_error() { report(windpy_report_on, "WINDPY error\n"); }
}  // namespace

std::unique_ptr<Display> windpy_new() {
  state = DisplayState{};
  auto display = std::make_unique<Display>();
  state.display = display.get();
  windpy_set_size(display.get(), 256, 256);
  return display;
}

void windpy_set_size(Display* display, int32_t width, int32_t height) {
  if (!display || width < 0 || height < 0) {
    windpy_error();
    return;
  }
  // The record takes the new size even if the backend then fails, and later images are checked
  // against it.
  display->width = width;
  display->height = height;
  Backend* backend = backend_top();
  if (!backend || !backend->set_window_size(width, height)) {
    windpy_error();
    return;
  }
  state.window = true;
}

void windpy_show(Display* display, const Image* image) {
  if (!display || !image || image->pixels.empty() || image->width != display->width ||
      image->height != display->height || !state.window) {
    windpy_error();
    return;
  }
  backend_top()->present(image->pixels.data(), image->width, image->height);
  sys_presented(image->pixels.data(), image->width, image->height);
}

int window_proc(const BackendEvent& event) {
  switch (event.kind) {
    case BackendEvent::close:
      // This ends the process, so control does not run on into the resize case.
      sys_exit(0);
    case BackendEvent::resized:
      windpy_set_size(state.display, 256, 256);
      break;
    case BackendEvent::key_down:
      // Only the low byte is kept, as a signed value: 0xBA becomes -70. A second key before the
      // next poll replaces the first.
      pending_key = static_cast<int8_t>(event.vk & 0xFF);
      break;
    case BackendEvent::none:
    case BackendEvent::screenshot:  // the run's own (sys_poll_event)
      break;
  }
  return 0;
}

int pump_message() {
  BackendEvent event;
  if (!sys_poll_event(event)) return 0;
  return window_proc(event);
}

Display* windpy_display() { return state.display; }

void windpy_reset() { state = DisplayState{}; }
bool windpy_window_open() { return state.window; }
void windpy_adopt(Display* display, bool window_open) { state = DisplayState{display, window_open}; }
