#include "platform/display.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.hpp"
#include "platform/system.hpp"
#include "raster/pnm.hpp"
#include "raster/report.hpp"

bool windpy_report_on = false;

namespace {
struct DisplayState {
  Display* display = nullptr;  // the record windpy_new made; owned by its caller
  bool window = false;
  bool dump_frames = false;
  std::string dump_dir;
};
DisplayState state;
int32_t dump_counter = 0;  // belongs to the process: it only grows

void windpy_error() { report(windpy_report_on, "WINDPY error\n"); }

// A dump cut short (a full disk) must not stay behind under its final
// name, where it would pass for a frame; a device named so is left alone.
[[noreturn]] void dump_failed(const std::string& path) {
  const int cause = errno ? errno : EIO;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
  sys_fatal("cannot write frame dump " + path + ": " + std::strerror(cause));
}
}  // namespace

std::unique_ptr<Display> windpy_new() {
  const bool dump = state.dump_frames;
  const std::string dir = state.dump_dir;
  state = DisplayState{};
  auto display = std::make_unique<Display>();
  state.display = display.get();
  windpy_set_size(display.get(), 256, 256);
  // Tools may have armed the dump before the display existed.
  state.dump_frames = dump;
  state.dump_dir = dir;
  return display;
}

void windpy_set_size(Display* display, int32_t width, int32_t height) {
  if (!display || width < 0 || height < 0) {
    windpy_error();
    return;
  }
  display->width = width;
  display->height = height;
  Backend* backend = sys_backend();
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
  if (state.dump_frames) {
    ++dump_counter;
    errno = 0;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.ppm", int(dump_counter));
    const std::string path = state.dump_dir.empty() ? name : state.dump_dir + "/" + name;
    if (!img_write_ppm(image, path.c_str())) dump_failed(path);
  }
  sys_backend()->present(image->pixels.data(), image->width, image->height);
  sys_presented(image->pixels.data(), image->width, image->height);
}

int window_proc(const BackendEvent& event) {
  switch (event.kind) {
    case BackendEvent::close:
      sys_exit(0);
    case BackendEvent::resized:
      windpy_set_size(state.display, 256, 256);
      break;
    case BackendEvent::key_down:
      pending_key = static_cast<int8_t>(event.vk & 0xFF);
      break;
    case BackendEvent::none:
      break;
  }
  return 0;
}

int pump_message() {
  BackendEvent event;
  if (!sys_poll_event(event)) return 0;
  return window_proc(event);
}

void windpy_set_dump(bool on, const std::string& dir) {
  state.dump_frames = on;
  state.dump_dir = dir;
}

Display* windpy_display() { return state.display; }

void windpy_reset() {
  state = DisplayState{};
  dump_counter = 0;
}
