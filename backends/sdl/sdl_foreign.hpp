// Drawing into an X window another program made and keeps: the one
// xscreensaver gives each of its display modes ($XSCREENSAVER_WINDOW, with
// --root), or any window named with --window-id (xscreensaver-settings'
// preview box, a test's window). Its owner decides its size (the picture
// follows it), owns its input (none is selected here, so no key reaches
// the show) and ends the run (SIGTERM, or the window destroyed).
//
// A screensaver fills a whole screen all night: the picture is scaled by
// whole pixels straight into SDL's framebuffer of the window (plain X
// drawing, no GL: the window was not made for it), and only the picture's
// rectangle goes to the server each frame; the black around it is drawn
// again only when the window's size or contents change.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/sdl_api.hpp"
#include "run/options.hpp"

// The last frame on a host's window, kept for its repaints.
class ForeignPicture {
 public:
  void attach(const SdlApi* api, SDL_Window* window);
  // A presented frame (0x00RRGGBB, w x h), drawn at once.
  void show(const uint32_t* pixels, int32_t w, int32_t h);
  // The window was resized or exposed: everything again.
  void redraw() { draw(true); }

 private:
  void draw(bool whole);
  const SdlApi* api_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::vector<uint32_t> frame_;
  std::vector<uint32_t> wide_;  // one row of the picture at its scale
  int32_t w_ = 0, h_ = 0;
  SDL_Surface* drawn_ = nullptr;  // the framebuffer last drawn into, and its size
  int drawn_w_ = 0, drawn_h_ = 0;
};

// The window the options name, once SDL runs on X11: --window-id's, or
// for --root $XSCREENSAVER_WINDOW's, else the display's root window. It
// must exist and take drawing; 0 with the reason in `error` otherwise.
unsigned long sdl_foreign_window(const SdlApi* api, const PlatformOptions& options, std::string& error);
// SDL's window over it, its size changes and exposures selected so that
// SDL reports them, with `picture` attached; null with SDL's reason.
SDL_Window* sdl_foreign_open(const SdlApi* api, unsigned long window, ForeignPicture& picture);
// Where the show's own pointer is in a host's window: off the picture, as
// in a headless run, since the host owns the real one.
inline constexpr int32_t foreign_pointer = -100;
