// The Windows screensaver's window, for the Win32 backend. With /s one
// borderless topmost window covers every monitor, each showing the
// picture whole-pixel scaled and centred on black, the cursor hidden, and
// the user's return (a key, a click, the mouse moved by more than a few
// pixels) ends the run. With /p the window is a child of the preview box
// Windows gives, takes no input, and the run ends when the box closes.
#pragma once
#include <windows.h>

#include <vector>

#include "run/options.hpp"

class ScreensaverWindow {
 public:
  // The mode's window, hidden until shown; null after one line on stderr.
  HWND create(HINSTANCE instance, const char* class_name, const PlatformOptions& options);
  // The messages the screensaver answers itself: true for one of them,
  // with the window procedure's `result`; `user_back` when it ends the run.
  bool message(UINT msg, WPARAM wparam, LRESULT& result, bool& user_back);
  // Where pictures go in the client area: each monitor's rectangle, or
  // the whole preview; kept in `out`, which keeps its room from frame to
  // frame.
  void areas(HWND window, std::vector<RECT>& out) const;
  // The preview box is gone (its owner closed it).
  bool host_gone() const { return parent_ && !IsWindow(parent_); }
  bool full_screen() const { return mode_ == Screensaver::full_screen; }

 private:
  void find_monitors();

  Screensaver mode_ = Screensaver::none;
  HWND parent_ = nullptr;
  POINT corner_{};  // the window's top-left on the virtual screen
  POINT start_{};   // the cursor when the screensaver started
  std::vector<RECT> monitors_;  // in the window's client area
  // How far the mouse may move before the user counts as back: a desk
  // bumped, not a hand on the mouse.
  static constexpr LONG move_slack = 4;
};
