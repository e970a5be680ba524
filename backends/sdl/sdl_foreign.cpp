#include "backends/sdl/sdl_foreign.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backends/viewport.hpp"

namespace {
// The look at the window may find it gone: that error is the answer, not
// the end of the program (Xlib's own handler would exit).
bool window_missing = false;
int note_error(::Display*, XErrorEvent*) {
  window_missing = true;
  return 0;
}

// One row of the picture, each pixel `scale` times over; the scales a
// screen takes are spelled out so that the compiler makes each a few
// wide stores.
template <int Scale>
void widen_by(uint32_t* to, const uint32_t* from, int32_t w) {
  for (int32_t x = 0; x < w; ++x)
    for (int k = 0; k < Scale; ++k) to[x * Scale + k] = from[x];
}
void widen(uint32_t* to, const uint32_t* from, int32_t w, int32_t scale) {
  switch (scale) {
    case 1: std::memcpy(to, from, size_t(w) * 4); return;
    case 2: widen_by<2>(to, from, w); return;
    case 3: widen_by<3>(to, from, w); return;
    case 4: widen_by<4>(to, from, w); return;
    case 5: widen_by<5>(to, from, w); return;
    case 6: widen_by<6>(to, from, w); return;
    default:
      for (int32_t x = 0; x < w; ++x)
        for (int32_t k = 0; k < scale; ++k) to[x * scale + k] = from[x];
  }
}

// A row into the framebuffer, past the caches: the server reads it, not
// us, and a screen's worth of rows would only push the show's own data out.
void stream_row(uint32_t* to, const uint32_t* from, int32_t n) {
#if defined(__SSE2__)
  int32_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(to + i) & 15); ++i) to[i] = from[i];
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  for (; i < n; ++i) to[i] = from[i];
#else
  std::memcpy(to, from, size_t(n) * 4);
#endif
}
// The streamed rows are in memory before the server is told to read them.
void rows_written() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

std::string hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// $XSCREENSAVER_WINDOW as xscreensaver writes it ("0x%lX"), or decimal.
bool parse_id(const char* text, unsigned long& id) {
  errno = 0;
  char* end = nullptr;
  id = std::strtoul(text, &end, 0);
  return errno == 0 && end != text && *end == '\0' && id != 0 && id <= UINT32_MAX;
}
}  // namespace

unsigned long sdl_foreign_window(const SdlApi* api, const PlatformOptions& o, std::string& error) {
  const bool root = o.screensaver == Screensaver::x_root;
  const char* option = root ? "--root" : "--window-id";
  const char* driver = api->SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) {
    error = std::string(option) + " draws into an X window: SDL runs on '" + (driver ? driver : "") + "', not X11";
    return 0;
  }
  unsigned long id = o.host_window;
  std::string named = "--window-id";
  if (root) {
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    if (given && *given && !parse_id(given, id)) {
      error = std::string("bad XSCREENSAVER_WINDOW '") + given + "' (an X window id)";
      return 0;
    }
    named = given && *given ? "XSCREENSAVER_WINDOW" : "the root window";
  }
  ::Display* d = api->XOpenDisplay(nullptr);
  if (!d) {
    error = "cannot open the display to find the window";
    return 0;
  }
  if (!id) id = DefaultRootWindow(d);
  XWindowAttributes a{};
  window_missing = false;
  const XErrorHandler previous = api->XSetErrorHandler(note_error);
  const Status got = api->XGetWindowAttributes(d, id, &a);
  api->XSync(d, False);
  api->XSetErrorHandler(previous);
  api->XCloseDisplay(d);
  if (!got || window_missing) {
    error = "no X window " + hex(id) + " to draw into (" + named + ")";
    return 0;
  }
  if (a.c_class != InputOutput) {
    error = "the X window " + hex(id) + " (" + named + ") takes no drawing: it is input-only";
    return 0;
  }
  return id;
}

SDL_Window* sdl_foreign_open(const SdlApi* api, unsigned long window, ForeignPicture& picture) {
  // SDL's own framebuffer of the window, not a GL one.
  api->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w = api->SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(window)));
  if (!w) return nullptr;
  // SDL selects nothing on a window it did not make. Size changes and
  // exposures may be selected by any number of clients; keys and buttons
  // stay the owner's.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (api->SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes a{};
    if (api->XGetWindowAttributes(info.info.x11.display, window, &a))
      api->XSelectInput(info.info.x11.display, window, a.your_event_mask | StructureNotifyMask | ExposureMask);
  }
  picture.attach(api, w);
  return w;
}

void ForeignPicture::attach(const SdlApi* api, SDL_Window* window) {
  api_ = api;
  window_ = window;
  drawn_ = nullptr;
}

void ForeignPicture::show(const uint32_t* pixels, int32_t w, int32_t h) {
  frame_.assign(pixels, pixels + size_t(w) * size_t(h));
  w_ = w;
  h_ = h;
  draw(false);
}

void ForeignPicture::draw(bool whole) {
  if (!window_ || frame_.empty()) return;
  SDL_Surface* s = api_->SDL_GetWindowSurface(window_);
  if (!s) return;
  // A new framebuffer (the window was resized) holds nothing yet.
  whole = whole || s != drawn_ || s->w != drawn_w_ || s->h != drawn_h_;
  drawn_ = s;
  drawn_w_ = s->w;
  drawn_h_ = s->h;
  const Viewport v = viewport_fit(s->w, s->h, w_, h_);
  SDL_Rect to{v.x, v.y, w_ * v.scale, h_ * v.scale};
  if (whole) api_->SDL_FillRect(s, nullptr, api_->SDL_MapRGB(s->format, 0, 0, 0));
  const bool inside = to.x >= 0 && to.y >= 0 && to.x + to.w <= s->w && to.y + to.h <= s->h;
  const uint32_t f = s->format->format;
  if (inside && (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888)) {
    // The frame's own layout: each pixel a scale x scale block, each row
    // widened once and written down `scale` times.
    wide_.resize(size_t(to.w));
    auto* row0 = static_cast<uint8_t*>(s->pixels) + size_t(to.y) * size_t(s->pitch) + size_t(to.x) * 4;
    for (int32_t y = 0; y < h_; ++y) {
      widen(wide_.data(), frame_.data() + size_t(y) * size_t(w_), w_, v.scale);
      for (int32_t k = 0; k < v.scale; ++k)
        stream_row(reinterpret_cast<uint32_t*>(row0 + (size_t(y) * size_t(v.scale) + size_t(k)) * size_t(s->pitch)),
                   wide_.data(), to.w);
    }
    rows_written();
  } else {
    // Another layout, or a window smaller than the picture: SDL converts and clips.
    SDL_Surface* frame = api_->SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), w_, h_, 32, w_ * 4,
                                                                  SDL_PIXELFORMAT_RGB888);
    if (!frame) return;
    api_->SDL_UpperBlitScaled(frame, nullptr, s, &to);
    api_->SDL_FreeSurface(frame);
  }
  if (whole) {
    api_->SDL_UpdateWindowSurface(window_);
    return;
  }
  SDL_Rect shown{};
  const SDL_Rect all{0, 0, s->w, s->h};
  if (api_->SDL_IntersectRect(&to, &all, &shown)) api_->SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
}
