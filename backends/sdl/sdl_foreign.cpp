#include "backends/sdl/sdl_foreign.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The look at the window may find it gone: that error is the answer, not
// the end of the program (Xlib's own handler would exit).
bool window_missing = false;
int note_error(::Display*, XErrorEvent*) {
  window_missing = true;
  return 0;
}

std::string hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// $XSCREENSAVER_WINDOW as xscreensaver writes it ("0x%lX"), or decimal.
bool parse_id(const char* text, unsigned long& id) {
  errno = 0;
  char* end = nullptr;
  id = std::strtoul(text, &end, 0);
  return errno == 0 && end != text && *end == '\0' && id != 0 && id <= UINT32_MAX;
}
}  // namespace

unsigned long sdl_foreign_window(const SdlApi* api, const PlatformOptions& o, std::string& error) {
  const bool root = o.screensaver == Screensaver::x_root;
  const char* option = root ? "--root" : "--window-id";
  const char* driver = api->SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) {
    error = std::string(option) + " draws into an X window: SDL runs on '" + (driver ? driver : "") + "', not X11";
    return 0;
  }
  unsigned long id = o.host_window;
  std::string named = "--window-id";
  if (root) {
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    if (given && *given && !parse_id(given, id)) {
      error = std::string("bad XSCREENSAVER_WINDOW '") + given + "' (an X window id)";
      return 0;
    }
    named = given && *given ? "XSCREENSAVER_WINDOW" : "the root window";
  }
  ::Display* d = api->XOpenDisplay(nullptr);
  if (!d) {
    error = "cannot open the display to find the window";
    return 0;
  }
  if (!id) id = DefaultRootWindow(d);
  XWindowAttributes a{};
  window_missing = false;
  const XErrorHandler previous = api->XSetErrorHandler(note_error);
  const Status got = api->XGetWindowAttributes(d, id, &a);
  api->XSync(d, False);
  api->XSetErrorHandler(previous);
  api->XCloseDisplay(d);
  if (!got || window_missing) {
    error = "no X window " + hex(id) + " to draw into (" + named + ")";
    return 0;
  }
  if (a.c_class != InputOutput) {
    error = "the X window " + hex(id) + " (" + named + ") takes no drawing: it is input-only";
    return 0;
  }
  return id;
}

SDL_Window* sdl_foreign_open(const SdlApi* api, unsigned long window) {
  SDL_Window* w = api->SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(window)));
  if (!w) return nullptr;
  // SDL selects nothing on a window it did not make. Size changes and
  // exposures may be selected by any number of clients; keys and buttons
  // stay the owner's.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (api->SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes a{};
    if (api->XGetWindowAttributes(info.info.x11.display, window, &a))
      api->XSelectInput(info.info.x11.display, window, a.your_event_mask | StructureNotifyMask | ExposureMask);
  }
  return w;
}
