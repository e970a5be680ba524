// Small X11 actions for the end-to-end window checks, done the way a
// window manager or a user's mouse would:
//   xctl close WINDOW_ID   ask the window to close (WM_DELETE_WINDOW)
//   xctl warp X Y          put the pointer at X,Y on the screen
//   xctl maximize WINDOW_ID / xctl restore WINDOW_ID
//                          ask the window manager to maximise the window or
//                          restore it, as a double click on its title bar does
//   xctl resize WINDOW_ID W H
//                          ask for a W x H window, as a drag of its border
//                          does, and return once the window has had that
//                          size (status 1 if not within five minutes)
//   xctl window W H        make a W x H window of another program (white,
//                          untitled, no input selected but its size), print
//                          its id once it is mapped, and keep it until killed
#include <X11/Xlib.h>

#include <sys/select.h>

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

// Whatever the window's owner does with the new size next (the show snaps
// back), the notification of the size itself is waited for.
int resize(Display* d, Window w, int width, int height) {
  XSelectInput(d, w, StructureNotifyMask);
  XResizeWindow(d, w, unsigned(width), unsigned(height));
  XFlush(d);
  const int fd = ConnectionNumber(d);
  for (int waited = 0; waited < 3000;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureNotify && e.xconfigure.window == w && e.xconfigure.width == width &&
          e.xconfigure.height == height)
        return 0;
    }
    fd_set in;
    FD_ZERO(&in);
    FD_SET(fd, &in);
    timeval tenth{0, 100000};
    if (select(fd + 1, &in, nullptr, nullptr, &tenth) == 0) ++waited;
  }
  std::fprintf(stderr, "xctl: the window never had the size %d x %d\n", width, height);
  return 1;
}

// A window as a host program (xscreensaver, a preview box) has it: the
// show is told its id and draws into it.
int host_window(Display* d, int width, int height) {
  const int screen = DefaultScreen(d);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, unsigned(width), unsigned(height), 0,
                                       BlackPixel(d, screen), WhitePixel(d, screen));
  XSelectInput(d, w, StructureNotifyMask);
  XMapWindow(d, w);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify && e.xmap.window == w) break;
  }
  std::printf("%lu\n", w);
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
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
  const bool is_resize = argc == 5 && std::strcmp(argv[1], "resize") == 0;
  const bool is_window = argc == 4 && std::strcmp(argv[1], "window") == 0;
  if (!is_close && !is_warp && !is_max && !is_restore && !is_resize && !is_window) {
    std::fprintf(stderr,
                 "usage: xctl close WINDOW_ID | xctl warp X Y | xctl maximize|restore WINDOW_ID | "
                 "xctl resize WINDOW_ID W H | xctl window W H\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xctl: cannot open display\n");
    return 1;
  }
  if (is_window) return host_window(d, std::atoi(argv[2]), std::atoi(argv[3]));
  const Window w = argc != 4 ? Window(std::strtoul(argv[2], nullptr, 0)) : 0;
  const int rc = is_resize ? resize(d, w, std::atoi(argv[3]), std::atoi(argv[4]))
                 : is_close ? close_window(d, w)
                 : is_warp ? warp(d, std::atoi(argv[2]), std::atoi(argv[3]))
                           : maximize(d, w, is_max);
  XSync(d, False);
  XCloseDisplay(d);
  return rc;
}
