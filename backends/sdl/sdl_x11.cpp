#include "backends/sdl/sdl_x11.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "run/backend_host.hpp"

namespace {
const SdlApi* api = nullptr;

// Set once the X server has gone away: nothing may talk to it after that.
bool display_lost = false;

// Xlib's own handler exits from inside the failed call, and the exit's
// clean-up would then wait for the server's answer to taking a fullscreen
// window down, for ever. Ours says so and leaves through sys_exit, which
// finishes the captures and closes only the sound device.
int on_display_lost(::Display*) {
  display_lost = true;
  sys_fatal("lost the connection to the display");
}

// Set once another client has destroyed our window (xdotool windowclose,
// xkill on the window alone): from then on it is closed, as if by its close
// button. Xlib's own handler would print the error and exit with status 1.
::Window x11_window = 0;
::Display* x11_display = nullptr;
bool window_gone = false;
XErrorHandler previous_error_handler = nullptr;

// Set while the window and the connection are being taken down.
bool closing = false;

int on_x_error(::Display* d, XErrorEvent* e) {
  if (closing) return 0;
  if (x11_window && e->resourceid == x11_window && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
    window_gone = true;
    return 0;
  }
  return previous_error_handler ? previous_error_handler(d, e) : 0;
}

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && api->SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

void sdl_x11_install(const SdlApi* a) {
  api = a;
  // SDL chains its own handler to the one it finds and puts that one back
  // when it closes the display, so ours stays in place for the last errors
  // of the closing connection too.
  if (!previous_error_handler) previous_error_handler = api->XSetErrorHandler(on_x_error);
}

void sdl_x11_started(const char* driver) {
  if (driver && std::strcmp(driver, "x11") == 0) api->XSetIOErrorHandler(on_display_lost);
}

// Errors about the window tell that someone else destroyed it; others go
// on to the handler before ours.
void sdl_x11_watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return;
  x11_window = info.info.x11.window;
  x11_display = info.info.x11.display;
}

bool sdl_x11_window_gone() { return window_gone; }
bool sdl_x11_display_lost() { return display_lost; }

bool sdl_x11_frame_extents(int& left, int& right, int& top, int& bottom) {
  if (!x11_display || !x11_window) return false;
  api->XSync(x11_display, False);
  const Atom extents = api->XInternAtom(x11_display, "_NET_FRAME_EXTENTS", True);
  if (extents == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = api->XGetWindowProperty(x11_display, x11_window, extents, 0, 4, False, XA_CARDINAL, &type,
                                         &format, &count, &after, &data);
  const bool ok = rc == Success && type == XA_CARDINAL && format == 32 && count == 4 && data;
  if (ok) {
    const auto* v = reinterpret_cast<const long*>(data);
    left = int(v[0]);
    right = int(v[1]);
    top = int(v[2]);
    bottom = int(v[3]);
  }
  if (data) api->XFree(data);
  return ok;
}

void sdl_x11_place_without_wm(SDL_Window* window, const SDL_Rect& area, bool raise) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return;
  ::Display* d = info.info.x11.display;
  // An EWMH manager announces itself on the root window. One that died
  // may have left the property behind: then only SDL's request is made.
  const Atom check = api->XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = api->XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &count, &after, &data);
    if (data) api->XFree(data);
    if (rc == Success && type == XA_WINDOW && count == 1) return;
  }
  api->XMoveResizeWindow(d, info.info.x11.window, area.x, area.y, unsigned(area.w), unsigned(area.h));
  if (raise) api->XRaiseWindow(d, info.info.x11.window);
  api->XSync(d, False);
}

bool sdl_x11_pointer(SDL_Window* window, int& sx, int& sy, int& wx, int& wy, bool& on_x11) {
  SDL_SysWMinfo info;
  on_x11 = x11_info(window, info);
  if (!on_x11) return false;
  ::Window root = 0, child = 0;
  unsigned mask = 0;
  return api->XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &sx, &sy, &wx, &wy,
                            &mask);
}

void sdl_x11_closing() { closing = true; }

void sdl_x11_closed() {
  // SDL puts Xlib's own handler back before it closes the connection, and
  // that one ends the program on any late error: collect them here.
  if (x11_display) api->XSync(x11_display, False);
  x11_display = nullptr;  // closed with the connection
}
