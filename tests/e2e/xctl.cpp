// Small X11 actions for the end-to-end window checks, done the way a
// window manager or a user's mouse would:
//   xctl close WINDOW_ID   ask the window to close (WM_DELETE_WINDOW)
//   xctl warp X Y          put the pointer at X,Y on the screen
//   xctl maximize WINDOW_ID / xctl restore WINDOW_ID
//                          ask the window manager to maximise the window or
//                          restore it, as a double click on its title bar does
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

// The EWMH request a pager or a title bar's double click makes.
int maximize(Display* d, Window w, bool on) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // add, remove
  e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 1;  // a normal application's request
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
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
  const bool is_max = argc == 3 && std::strcmp(argv[1], "maximize") == 0;
  const bool is_restore = argc == 3 && std::strcmp(argv[1], "restore") == 0;
  if (!is_close && !is_warp && !is_max && !is_restore) {
    std::fprintf(stderr, "usage: xctl close WINDOW_ID | xctl warp X Y | xctl maximize|restore WINDOW_ID\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xctl: cannot open display\n");
    return 1;
  }
  const Window w = argc == 3 ? Window(std::strtoul(argv[2], nullptr, 0)) : 0;
  const int rc = is_close ? close_window(d, w)
                 : is_warp ? warp(d, std::atoi(argv[2]), std::atoi(argv[3]))
                           : maximize(d, w, is_max);
  XSync(d, False);
  XCloseDisplay(d);
  return rc;
}
