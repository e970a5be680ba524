// Drawing into an X window another program made and keeps: the one
// xscreensaver gives each of its display modes ($XSCREENSAVER_WINDOW, with
// --root), or any window named with --window-id (xscreensaver-settings'
// preview box, a test's window). Its owner decides its size (the picture
// follows it), owns its input (none is selected here, so no key reaches
// the show) and ends the run (SIGTERM, or the window destroyed).
#pragma once
#include <SDL.h>

#include <string>

#include "backends/sdl/sdl_api.hpp"
#include "run/options.hpp"

// The window the options name, once SDL runs on X11: --window-id's, or
// for --root $XSCREENSAVER_WINDOW's, else the display's root window. It
// must exist and take drawing; 0 with the reason in `error` otherwise.
unsigned long sdl_foreign_window(const SdlApi* api, const PlatformOptions& options, std::string& error);
// SDL's window over it, its size changes and exposures selected so that
// SDL reports them; null with SDL's reason.
SDL_Window* sdl_foreign_open(const SdlApi* api, unsigned long window);
// Where the show's own pointer is in a host's window: off the picture, as
// in a headless run, since the host owns the real one.
inline constexpr int32_t foreign_pointer = -100;
