/*
 * Makes the screensaver's window and picks out the messages it answers differently from an
 * ordinary one. create() has to come first, since it sets the mode and, for full screen, the
 * corner and cursor position the other methods measure from. The monitor list is filled there and
 * again when the display changes, so areas() merely copies it. In preview mode message() takes
 * nothing, and the end of the run shows through host_gone().
 */
#include "backends/win32/screensaver_win32.hpp"

#include <cstdio>
#include <cstdlib>

namespace {
BOOL CALLBACK add_monitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
  reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
  return TRUE;
}

HWND failed(const char* what) {
  std::fprintf(stderr, "zantrivo: cannot open a window: %s failed (error %lu)\n", what,
               static_cast<unsigned long>(GetLastError()));
  return nullptr;
}
}  // namespace

HWND ScreensaverWindow::create(HINSTANCE instance, const char* class_name, const PlatformOptions& o) {
  mode_ = o.screensaver;
  if (mode_ == Screensaver::preview) {
    parent_ = HWND(uintptr_t(o.host_window));
    RECT box{};
    // parent_ goes back to null on failure, so host_gone() has no box to watch.
    if (!IsWindow(parent_) || !GetClientRect(parent_, &box)) {
      std::fprintf(stderr, "zantrivo: no window %llu to draw the preview into\n",
                   static_cast<unsigned long long>(o.host_window));
      parent_ = nullptr;
      return nullptr;
    }
    HWND w = CreateWindowExA(0, class_name, "ZANTRIVO", WS_CHILD, 0, 0, box.right - box.left,
                             box.bottom - box.top, parent_, nullptr, instance, nullptr);
    return w ? w : failed("CreateWindowEx");
  }
  corner_ = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
  GetCursorPos(&start_);
  find_monitors();
  HWND w = CreateWindowExA(WS_EX_TOPMOST, class_name, "ZANTRIVO", WS_POPUP, corner_.x, corner_.y,
                           GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
                           nullptr, instance, nullptr);
  return w ? w : failed("CreateWindowEx");
}

bool ScreensaverWindow::message(UINT msg, WPARAM wparam, LRESULT& result, bool& user_back) {
  user_back = false;
  result = 0;
  if (mode_ != Screensaver::full_screen) return false;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      user_back = true;
      return true;
    case WM_MOUSEMOVE: {
      // Windows sends one when the window appears, the mouse still.
      POINT p{};
      GetCursorPos(&p);
      // Measured from the start, not from the last move: with the cursor starting at x = 500, 504
      // is still slack and 505 ends the run.
      user_back = std::labs(p.x - start_.x) > move_slack || std::labs(p.y - start_.y) > move_slack;
      return true;
    }
    case WM_SETCURSOR:
      SetCursor(nullptr);
      result = TRUE;
      return true;
    case WM_DISPLAYCHANGE:
      find_monitors();
      return false;
    // Windows uses the low four bits of wparam itself, so they are masked off before comparing.
    case WM_SYSCOMMAND:
      // Already the screensaver: Windows' idle timer starts no other.
      if ((wparam & 0xFFF0) == SC_SCREENSAVE) return true;
      return false;
    default:
      return false;
  }
}

void ScreensaverWindow::find_monitors() {
  monitors_.clear();
  EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&monitors_));
  // From screen to client coordinates: with the corner at x = -1920, a monitor at -1920 moves to 0
  // and the primary one to 1920.
  for (RECT& r : monitors_) OffsetRect(&r, -corner_.x, -corner_.y);
}

void ScreensaverWindow::areas(HWND window, std::vector<RECT>& out) const {
  out.clear();
  // With no monitor listed, the whole client area serves, as it does for the preview.
  if (mode_ == Screensaver::full_screen && !monitors_.empty()) {
    out.insert(out.end(), monitors_.begin(), monitors_.end());
    return;
  }
  RECT c{};
  GetClientRect(window, &c);
  out.push_back(c);
}
