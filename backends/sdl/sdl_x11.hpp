// The SDL window's work-arounds on an X server: what SDL leaves undone
// there (no window manager to answer a fullscreen request, the frame's
// extents, a pointer moved by warps) and the two ways Xlib would end the
// program from inside a call (our window destroyed by another client, the
// server gone). Nothing here runs on another video driver.
#pragma once
#include <SDL.h>

#include "backends/sdl/sdl_api.hpp"

// Before SDL starts: our X error handler, which SDL chains to and puts back.
void sdl_x11_install(const SdlApi* api);
// After SDL started with `driver`: on X11, a lost connection ends the run
// through sys_fatal instead of Xlib's exit from inside the call.
void sdl_x11_started(const char* driver);
// Notes the window's X window and connection, when it has them.
void sdl_x11_watch(SDL_Window* window);

// Another client destroyed the window: it is closed, as by its close button.
bool sdl_x11_window_gone();
// The server went away: nothing may talk to it any more.
bool sdl_x11_display_lost();

// The frame a window manager put around the window (_NET_FRAME_EXTENTS).
bool sdl_x11_frame_extents(int& left, int& right, int& top, int& bottom);
// With no window manager on the server nobody answers SDL's fullscreen
// request: the window is placed over `area` here (nothing with a manager).
void sdl_x11_place_without_wm(SDL_Window* window, const SDL_Rect& area, bool raise);
// The pointer as the server has it (SDL's own state misses warps and
// synthetic moves): the screen position and the window-relative one.
// False off X11 (`on_x11` false) or with the pointer on another screen.
bool sdl_x11_pointer(SDL_Window* window, int& screen_x, int& screen_y, int& window_x, int& window_y,
                     bool& on_x11);
// The window and the connection are being taken down: late errors no
// longer matter. Call sdl_x11_closed once the window is destroyed.
void sdl_x11_closing();
void sdl_x11_closed();
