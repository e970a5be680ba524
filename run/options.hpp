// The run's options: what the command line (app/command_line.hpp) or the
// page's parameters asked for. With none the show runs in a window as it
// always does; every option is a tool for tests, captures and checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptedKey {
  int64_t after_presentation;  // queued right after this presentation
  int32_t vk;                  // virtual-key code
};

// A screensaver run: the show in a window another program owns, or the
// Windows screensaver's own. The host decides the size, owns the input and
// ends the run; the show is silent there unless --sound.
enum class Screensaver : uint8_t {
  none,
  x_window,     // --window-id: an X window named on the command line
  x_root,       // --root: $XSCREENSAVER_WINDOW, else the root window
  full_screen,  // zantrivo.scr /s: every monitor, until the user comes back
  preview,      // zantrivo.scr /p HWND: a child of the preview box
};

struct PlatformOptions {
  bool headless = false;
  int64_t frames = -1;  // end with status 0 after this many presentations; -1: never
  bool forever = false;  // --forever: a headless run without --frames never ends by itself
  std::string dump_dir;  // non-empty: dump every presented frame here
  std::vector<ScriptedKey> keys;
  bool mute = false;
  std::string wav_path;
  int32_t pointer_x = -100, pointer_y = -100;  // headless cursor, off-screen by default
  bool pointer_given = false;                  // --pointer was on the command line
  std::string record_path;  // non-empty: render headless into this video (.mp4, .mkv, .webm)
  bool quiet = false;       // no progress line while recording
  int32_t record_width = 0, record_height = 0;  // --record-size's frame; 0: none
  std::string screenshot_dir = ".";       // where F12 and --screenshot-at write their PNGs
  std::vector<int64_t> screenshot_at;     // presentations to write as PNGs
  int32_t scale = 1;                      // window client area 256 * scale, 1 .. 8
  bool scale_given = false;               // --scale was on the command line (a recording's own default otherwise)
  bool fullscreen = false;                // start in desktop fullscreen
  bool unpaced = false;  // a window presents as fast as the show runs, unpaced scenes too
  bool no_osd = false;   // a window draws no notes or key help over the picture
  int64_t start = 1;                      // the first presentation shown or captured (seek.hpp)
  int32_t start_scene = 0;                // 1 ..: start at that scene's first frame; 0: none
  // Headless too, a copy of the show prepared ahead between every two
  // frames, as a window does in its idle time (seek.hpp): for tests and
  // benchmarks; no option names it.
  bool prepare_ahead = false;
  Screensaver screensaver = Screensaver::none;
  uint64_t host_window = 0;  // --window-id's X window, or /p's parent window
  bool sound = false;        // --sound: a screensaver run plays the music
  bool help = false, version = false;
};
