// The arguments Windows starts a screensaver with. A screensaver is an exe
// named .scr; the Windows program is one when its file has that name:
//   /s          run it: full screen, until the user comes back
//   /p HWND     draw it into the preview box HWND (Display Settings)
//   /c, /c:HWND or no argument: its settings (a message box naming these)
// The letter's case does not matter, '-' may stand for '/', and a window
// may follow after a colon ("/p:1234"). The exe's own options may follow
// /s and /p HWND; a first argument that is none of these makes the .scr
// the plain program. Portable, so that the unit tests read it too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScreensaverArgs {
  enum Mode { none, settings, run, preview };
  Mode mode = none;
  uint64_t window = 0;            // /p's preview box, /c's owner; 0: none
  std::vector<std::string> rest;  // the options after them, for the exe's parser
};

// True for a program file named as a screensaver: "*.scr", in any case.
bool screensaver_named(const std::string& program);
// Reads argv[1..] of a program so named; false with a one-line message
// for what Windows never sends (a /p without its window, say).
bool screensaver_args_parse(int argc, const char* const* argv, ScreensaverArgs& out, std::string& error);
// What the settings' message box says: the arguments, and where the rest is.
std::string screensaver_settings_text();
