// Small X11 actions for the end-to-end window checks, done the way a
// window manager or a user's mouse would:
//   xctl close WINDOW_ID   ask the window to close (WM_DELETE_WINDOW)
//   xctl warp X Y          put the pointer at X,Y on the screen
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int close_window(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  return 0;
}

int warp(Display* d, int x, int y) {
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const bool is_close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool is_warp = argc == 4 && std::strcmp(argv[1], "warp") == 0;
  if (!is_close && !is_warp) {
    std::fprintf(stderr, "usage: xctl close WINDOW_ID | xctl warp X Y\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xctl: cannot open display\n");
    return 1;
  }
  const int rc = is_close ? close_window(d, Window(std::strtoul(argv[2], nullptr, 0)))
                          : warp(d, std::atoi(argv[2]), std::atoi(argv[3]));
  XSync(d, False);
  XCloseDisplay(d);
  return rc;
}
