// SDL2 backend: the real window, keyboard, clock and sound device. The
// frame goes to a streaming texture in its own XRGB8888 layout (no
// conversion pass) and is shown without vsync: the show and the
// presentation pacing (present_pacer.hpp) set the rate.
// The window's own keys live here and never reach the show: F11 and
// Alt+Enter toggle desktop fullscreen; F12 goes to the run as a
// screenshot event, and the run writes the picture; M mutes, - and + (or
// 9 and 0) set the volume of what the device plays (never of what the
// captures hold); H or ? shows the key help. Notes for the viewer and
// that help are drawn over the scaled picture (backends/osd.hpp). The window
// is --scale times the size the display asks for; the picture is drawn
// integer-scaled and centred on black, and the cursor mapped back to it.
// A screensaver run draws into a host's X window instead (sdl_foreign.hpp).
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backends/icon.hpp"
#include "backends/osd.hpp"
#include "backends/sdl/alsa_quiet.hpp"
#include "backends/sdl/sdl_api.hpp"
#include "backends/sdl/sdl_foreign.hpp"
#include "backends/sdl/sdl_x11.hpp"
#include "backends/viewport.hpp"
#include "platform/backend.hpp"
#include "platform/sound_loop.hpp"
#include "run/options.hpp"
#include "run/backend_host.hpp"

namespace {
// Loaded by the first window; every SDL and Xlib call goes through it.
const SdlApi* api = nullptr;

// SDL keys to the virtual-key codes the keyboard module translates.
int32_t virtual_key(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return vk::numpad0 + 1 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0: return vk::numpad0;
    case SDLK_ESCAPE: return vk::escape;
    case SDLK_SPACE: return vk::space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::enter;
    case SDLK_BACKSPACE: return vk::backspace;
    case SDLK_TAB: return vk::tab;
    case SDLK_LEFT: return vk::left;
    case SDLK_UP: return vk::up;
    case SDLK_RIGHT: return vk::right;
    case SDLK_DOWN: return vk::down;
    case SDLK_HOME: return vk::home;
    default: break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return vk::f1 + (k - SDLK_F1);
  return 0;
}

bool env_is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && api->SDL_strcasecmp(v, value) == 0;
}

// errno (EMFILE, ENFILE) when `n` more descriptors cannot be had, else 0.
int descriptors_short_of(int n) {
  std::vector<int> fds;
  int err = 0;
  for (int i = 0; i < n && !err; ++i) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) fds.push_back(fd);
    else if (errno == EMFILE || errno == ENFILE) err = errno;
    else break;
  }
  for (const int fd : fds) ::close(fd);
  return err;
}

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override { shutdown(); }

  bool init() {
    // Short of descriptors, every step below fails with a misleading
    // reason; the window, its libraries and the sound take a dozen or so.
    if (const int missing = descriptors_short_of(16)) {
      std::fprintf(stderr, "zantrivo: cannot open a window: %s\n", std::strerror(missing));
      return false;
    }
    // Without a display server to talk to there is no window to open; say
    // so before SDL probes its drivers (and they print their own noise).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An empty name is no display either: X would try a default one.
    const char* x_name = std::getenv("DISPLAY");
    const char* wayland_name = std::getenv("WAYLAND_DISPLAY");
    const bool x = x_name && *x_name, wayland = wayland_name && *wayland_name;
    if ((!asked || !*asked) && !x && !wayland) {
      std::fprintf(stderr, "zantrivo: no display: DISPLAY is %s (use --headless without a display)\n",
                   x_name ? "empty" : "not set");
      return false;
    }
    std::string error;
    api = sdl_api_load(error);
    if (!api) {
      std::fprintf(stderr, "zantrivo: cannot open a window: %s\n", error.c_str());
      return false;
    }
    sdl_x11_install(api);
    // The process's signals are ours (signals.hpp): SDL would turn SIGINT
    // and SIGTERM into a close of the window.
    api->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only real drivers, unless one was asked for by name.
    if (!asked || !*asked)
      api->SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && !foreign_ ? "wayland,x11" : "x11");
    if (api->SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      // SDL's reason does not say which display it tried; the name does.
      if (x || wayland)
        std::fprintf(stderr, "zantrivo: cannot open display %s (use --headless without a display)\n",
                     x ? x_name : wayland_name);
      else
        std::fprintf(stderr, "zantrivo: cannot open a display: %s (use --headless without a display)\n",
                     api->SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to drivers that show nothing; only
    // accept those when they were asked for by name.
    const char* driver = api->SDL_GetCurrentVideoDriver();
    const std::string d = driver ? driver : "";
    const bool real = d == "x11" || d == "wayland" || d == "kmsdrm";
    if (!real && !env_is("SDL_VIDEODRIVER", d.c_str())) {
      std::fprintf(stderr, "zantrivo: no display: SDL found only its '%s' driver (use --headless without a display)\n",
                   d.c_str());
      api->SDL_Quit();
      return false;
    }
    // The show reads the pointer by polling and never types text: dropping
    // these events keeps the one-event-per-frame pump free for keys.
    api->SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    api->SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    api->SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
    api->SDL_StopTextInput();
    sdl_x11_started(d.c_str());
    return true;
  }

  bool set_window_size(int32_t w, int32_t h) override {
    if (host_) {  // a host's window keeps the size its owner gives it
      if (window_) return true;
      if (!(window_ = sdl_foreign_open(api, host_, picture_))) window_failed("cannot draw into the window");
      sdl_x11_watch(window_);
      return true;
    }
    if (!window_ && !fullscreen_) scale_ = fitting_scale(w, h, 0, 0, 0);
    const int ww = w * scale_, wh = h * scale_;
    if (!window_) {
      api->SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
      api->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: whole pixels at every scale
      const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                           (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      // Made first: the window SDL shows first may be replaced when the
      // renderer starts, and checks that look for it should not wait longer.
      std::unique_ptr<Image> icon = icon_picture(window_icon_size);
      window_ = api->SDL_CreateWindow("ZANTRIVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                 flags);
      if (!window_) window_failed("cannot open a window");
      renderer_ = api->SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ && !std::getenv("SDL_RENDER_DRIVER") && emulated_gl()) {
        // GL drawn by the processor costs far more than copying the frame
        // into the window ourselves: use SDL's own drawing onto the
        // window's plain framebuffer instead.
        api->SDL_DestroyRenderer(renderer_);
        api->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = api->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      }
      if (!renderer_) renderer_ = api->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) window_failed("cannot draw into the window");
      set_icon(icon.get());
      if (fullscreen_) place_without_wm();
      sdl_x11_watch(window_);
      if (!fullscreen_) fit_with_frame(w, h);
      if (scale_ < asked_scale_)
        std::fprintf(stderr, "zantrivo: warning: --scale %d does not fit on the screen: using --scale %d\n",
                     asked_scale_, scale_);
    } else {
      // The size change is looked at once the window manager has said
      // whether it maximised the window (snap_back_when_settled).
      snap_at_ = api->SDL_GetTicks() + settle_ms;
      snap_due_ = true;
    }
    if (!texture_ || tex_w_ != w || tex_h_ != h) {
      if (texture_) api->SDL_DestroyTexture(texture_);
      texture_ = api->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
      tex_w_ = w;
      tex_h_ = h;
      pictured_ = false;
    }
    return texture_ != nullptr;
  }

  void present(const uint32_t* pixels, int32_t w, int32_t h) override {
    if (host_ && window_ && !sdl_x11_window_gone()) {
      picture_.show(pixels, w, h);
      return;
    }
    if (!texture_ || w != tex_w_ || h != tex_h_) return;
    api->SDL_UpdateTexture(texture_, nullptr, pixels, w * 4);
    pictured_ = true;
    redraw();
  }

  bool poll_event(BackendEvent& event) override {
    snap_back_when_settled();
    // A paused show presents nothing: a note that comes or fades is drawn here.
    if (osd_.changed(api->SDL_GetTicks())) redraw();
    if (sdl_x11_window_gone()) {
      event = BackendEvent{};
      event.kind = BackendEvent::close;
      return true;
    }
    SDL_Event e;
    while (api->SDL_PollEvent(&e))
      if (translate(e, event)) return true;
    return false;
  }

  // A key or a close wakes the wait at once; the event stays queued.
  void wait_event(uint32_t ms) override {
    if (!sdl_x11_window_gone()) api->SDL_WaitEventTimeout(nullptr, int(ms));
  }

  void set_status(const std::string& text) override {
    if (!window_ || sdl_x11_window_gone() || text == status_) return;
    status_ = text;
    api->SDL_SetWindowTitle(window_, text.empty() ? "ZANTRIVO" : ("ZANTRIVO: " + text).c_str());
  }

  uint32_t ticks_ms() override { return api->SDL_GetTicks(); }
  void sleep_ms(uint32_t ms) override { api->SDL_Delay(ms); }

  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& x, int32_t& y) override {
    if (!window_ || sdl_x11_window_gone()) return false;
    if (host_) {
      sx = sy = x = y = foreign_pointer;
      return true;
    }
    // On X11 ask the server: SDL's global state is refreshed only by raw
    // device motion, so it misses warps and synthetic moves.
    int rx = 0, ry = 0, px = 0, py = 0;
    bool on_x11 = false;
    if (sdl_x11_pointer(window_, rx, ry, px, py, on_x11)) {
      sx = rx;
      sy = ry;
      viewport_to_picture(view(), px, py, x, y);
      return true;
    }
    if (on_x11) return false;  // the pointer is on another screen
    int gx = 0, gy = 0, wx = 0, wy = 0;
    api->SDL_GetGlobalMouseState(&gx, &gy);
    api->SDL_GetWindowPosition(window_, &wx, &wy);  // the client area's top left
    sx = gx;
    sy = gy;
    viewport_to_picture(view(), gx - wx, gy - wy, x, y);
    return true;
  }
  void hide_cursor() override {
    if (!host_) api->SDL_ShowCursor(SDL_DISABLE);  // a host's window has its owner's cursor
  }

  bool sound_open() override {
    if (mute_) return false;
    if (device_) return true;
    alsa_quiet(true);
    const bool opened = open_device();
    alsa_quiet(false);
    return opened;
  }
  bool open_device() {
    if (api->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "zantrivo: warning: no sound (%s); the show runs silent\n", api->SDL_GetError());
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = api->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
    if (!device_) {
      std::fprintf(stderr, "zantrivo: warning: no sound device (%s); the show runs silent\n", api->SDL_GetError());
      api->SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    api->SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void sound_lock() override {
    if (device_) api->SDL_LockAudioDevice(device_);
  }
  void sound_unlock() override {
    if (device_) api->SDL_UnlockAudioDevice(device_);
  }
  // Both run with the device locked, or before the device exists.
  void sound_loop(const int16_t* samples, int32_t count) override { sound_loop_from(samples, count, 0); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    loop_.start(samples, count, first);
  }
  void sound_stop() override { loop_.stop(); }

  void notice(const BackendNotice& n) override {
    if (osd_on_ && !n.text.empty()) osd_.note(n.text, api->SDL_GetTicks());
  }

  void shutdown() override {
    if (device_) {
      api->SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (sdl_x11_display_lost() || sdl_x11_window_gone()) return;  // nothing left to take down, or no one to ask
    // Cleared before anything is taken down: should the program end from
    // inside, the destructor's call finds nothing left to do. An X error
    // from the closing connection no longer matters either.
    for (OsdTexture* t : {&note_tex_, &help_tex_})
      if (t->texture) api->SDL_DestroyTexture(std::exchange(t->texture, nullptr));
    SDL_Texture* texture = std::exchange(texture_, nullptr);
    SDL_Renderer* renderer = std::exchange(renderer_, nullptr);
    SDL_Window* window = std::exchange(window_, nullptr);
    const bool inited = std::exchange(inited_, false);
    sdl_x11_closing();
    if (texture) api->SDL_DestroyTexture(texture);
    if (renderer) api->SDL_DestroyRenderer(renderer);
    if (window) {
      api->SDL_DestroyWindow(window);
      sdl_x11_closed();
    }
    if (inited) api->SDL_Quit();
  }

  bool inited_ = true;
  bool mute_ = false;
  bool osd_on_ = true;
  bool foreign_ = false;    // a screensaver run, into a host's X window
  unsigned long host_ = 0;  // that window, once found
  int32_t scale_ = 1, asked_scale_ = 1;
  bool fullscreen_ = false;

 private:
  // A window that cannot show the picture (no renderer for the display's
  // visual, say) would leave the show running unseen for ever.
  [[noreturn]] void window_failed(const char* what) {
    sys_fatal(std::string(what) + ": " + api->SDL_GetError());
  }

  // The largest scale up to --scale at which a w x h picture, with a frame
  // of frame_w x frame_h around it, fits the desktop's work area (the
  // screen less panels) of the display.
  int32_t fitting_scale(int32_t w, int32_t h, int display, int frame_w, int frame_h) const {
    SDL_Rect r{};
    if (api->SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return scale_;
    int32_t s = asked_scale_;
    while (s > 1 && (w * s + frame_w > r.w || h * s + frame_h > r.h)) --s;
    return s;
  }

  // Once shown, the window manager's frame (title bar, borders) is known:
  // a scale that fitted the work area alone may no longer fit with it.
  void fit_with_frame(int32_t w, int32_t h) {
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!sdl_x11_frame_extents(left, right, top, bottom)) return;
    const int display = std::max(0, api->SDL_GetWindowDisplayIndex(window_));
    const int32_t s = fitting_scale(w, h, display, left + right, top + bottom);
    if (s >= scale_) return;
    scale_ = s;
    api->SDL_SetWindowSize(window_, w * s, h * s);
    api->SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  // A size change snaps back to 256N once the window manager has settled
  // it; a maximised (or fullscreen) window keeps its size and shows the
  // picture whole-pixel scaled and centred on black, the rest redrawn,
  // so no old frame stays beside it. Restoring snaps back again.
  void snap_back_when_settled() {
    if (!snap_due_ || !window_ || sdl_x11_window_gone() || int32_t(api->SDL_GetTicks() - snap_at_) < 0) return;
    snap_due_ = false;
    const Uint32 flags = api->SDL_GetWindowFlags(window_);
    if (!fullscreen_ && !(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
      api->SDL_SetWindowSize(window_, tex_w_ * scale_, tex_h_ * scale_);
      api->SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      api->SDL_ShowWindow(window_);
    }
    redraw();
  }

  // Where the picture goes in the window as it is now (the window manager
  // may have had the last word on its size).
  Viewport view() const {
    int ow = 0, oh = 0;
    if (renderer_) api->SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return viewport_fit(ow, oh, tex_w_, tex_h_);
  }

  // Shows the texture's frame again, integer-scaled and centred on black;
  // nothing before the first frame, when the texture holds no picture yet.
  void redraw() {
    if (host_) {
      if (window_ && !sdl_x11_window_gone()) picture_.redraw();
      return;
    }
    if (!texture_ || !pictured_ || sdl_x11_window_gone()) return;
    const Viewport v = view();
    const SDL_Rect dst{v.x, v.y, tex_w_ * v.scale, tex_h_ * v.scale};
    api->SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    api->SDL_RenderClear(renderer_);
    api->SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    draw_osd();
    api->SDL_RenderPresent(renderer_);
  }

  // The note and the help over the picture, at the window's own pixels.
  struct OsdTexture {
    SDL_Texture* texture = nullptr;
    uint64_t serial = 0;
  };
  void draw_osd() {
    const uint32_t now = api->SDL_GetTicks();
    int ow = 0, oh = 0;
    api->SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The note over the help: what a key did stays readable.
    if (osd_.help_shown()) put_layer(help_tex_, osd_.help_layer(ow, oh), 255);
    if (const uint8_t alpha = osd_.note_alpha(now)) put_layer(note_tex_, osd_.note_layer(ow, oh), alpha);
    osd_.drawn(now);
  }
  void put_layer(OsdTexture& t, const OsdLayer& layer, uint8_t alpha) {
    if (layer.w <= 0 || layer.h <= 0) return;
    if (t.serial != layer.serial) {
      if (t.texture) api->SDL_DestroyTexture(t.texture);
      t.texture = api->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, layer.w,
                                         layer.h);
      if (!t.texture) return;
      api->SDL_UpdateTexture(t.texture, nullptr, layer.argb.data(), layer.w * 4);
      api->SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      t.serial = layer.serial;
    }
    if (!t.texture) return;
    api->SDL_SetTextureAlphaMod(t.texture, alpha);
    const SDL_Rect dst{layer.x, layer.y, layer.w, layer.h};
    api->SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
  }

  // True when the renderer draws through OpenGL and that OpenGL is a
  // software rasterizer, as on a display server without a GPU.
  bool emulated_gl() {
    SDL_RendererInfo info;
    if (api->SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(api->SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    constexpr unsigned int gl_renderer = 0x1F01;
    const unsigned char* name = get_string(gl_renderer);
    if (!name) return false;
    const std::string n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
      if (n.find(soft) != std::string::npos) return true;
    return false;
  }

  // The one event for an SDL event (F12's is the run's, the rest the
  // show's), or false for the window's own keys and repaints, which are
  // done here and never reach the show.
  bool translate(const SDL_Event& e, BackendEvent& event) {
    event = BackendEvent{};
    switch (e.type) {
      case SDL_QUIT:
        event.kind = BackendEvent::close;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) event.kind = BackendEvent::close;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw();
          event.kind = BackendEvent::resized;
        }
        // A paused show presents nothing: the texture still holds its frame.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          redraw();
          return false;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F12) {
          if (e.key.repeat) return false;  // held: one press, one file
          event.kind = BackendEvent::screenshot;
          break;
        }
        if (own_key(e.key)) return false;
        event.vk = virtual_key(e.key.keysym.sym);
        event.repeat = e.key.repeat != 0;
        if (event.vk) event.kind = BackendEvent::key_down;
        break;
      default:
        break;
    }
    return true;
  }

  // F11 and Alt+Enter, M, the volume keys, H and ?; true when the key was
  // one of them. Held keys repeat nothing but the volume's steps: one
  // press, one toggle.
  bool own_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    const bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
    if (k == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT))) {
      if (!key.repeat) set_fullscreen(!fullscreen_);
      return true;
    }
    // With Ctrl, Alt or the system key held they are the desktop's.
    if (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return false;
    const bool question = k == SDLK_QUESTION || (k == SDLK_SLASH && (key.keysym.mod & KMOD_SHIFT));
    if (k == SDLK_h || question) {
      if (!key.repeat && osd_on_) osd_.toggle_help();
      return true;
    }
    if (k == SDLK_m) {
      if (!key.repeat) set_muted(!muted_);
      return true;
    }
    const int step = k == SDLK_MINUS || k == SDLK_KP_MINUS || k == SDLK_9 || k == SDLK_KP_9 ? -volume_step
                     : k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS || k == SDLK_0 || k == SDLK_KP_0
                         ? volume_step
                         : 0;
    if (!step) return false;
    set_volume(volume_ + step);
    return true;
  }

  // What the device plays, and only that: the captures hold the show's
  // own samples (callback).
  void set_muted(bool on) {
    muted_ = on;
    if (osd_on_) osd_.note(!device_ ? (mute_ ? "No sound (--mute)" : "No sound device") : on ? "Muted" : "Sound on",
              api->SDL_GetTicks());
  }
  void set_volume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    std::string text = "Volume " + std::to_string(volume_.load()) + " %";
    if (muted_) text += " (muted)";
    if (!device_) text = mute_ ? "No sound (--mute)" : "No sound device";
    if (osd_on_) osd_.note(text, api->SDL_GetTicks());
  }

  void set_fullscreen(bool on) {
    if (!window_) return;
    if (api->SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      std::fprintf(stderr, "zantrivo: cannot %s fullscreen: %s\n", on ? "enter" : "leave",
                   api->SDL_GetError());
      return;
    }
    fullscreen_ = on;
    if (!on) {
      api->SDL_SetWindowSize(window_, tex_w_ * scale_, tex_h_ * scale_);
      api->SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    place_without_wm();
    redraw();
  }

  // SDL asks the window manager for desktop fullscreen and believes it got
  // it; with no manager on an X server nobody answers, so the window is
  // placed by sdl_x11: over the display, or back to its centred size.
  void place_without_wm() {
    SDL_Rect r{};
    if (api->SDL_GetDisplayBounds(std::max(0, api->SDL_GetWindowDisplayIndex(window_)), &r) != 0) return;
    if (!fullscreen_) {
      const int w = tex_w_ * scale_, h = tex_h_ * scale_;
      r = SDL_Rect{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
    }
    sdl_x11_place_without_wm(window_, r, fullscreen_);
  }

  // The program's icon (backends/icon.hpp), the same picture as the
  // installed one, on the window the renderer kept. SDL copies it, so the
  // surface goes at once; a window without it is still a window.
  void set_icon(Image* icon) {  // not const only because SDL's surface call takes void*
    if (!icon) return;
    SDL_Surface* surface = api->SDL_CreateRGBSurfaceWithFormatFrom(
        icon->pixels.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) return;
    api->SDL_SetWindowIcon(window_, surface);
    api->SDL_FreeSurface(surface);
  }

  // SDL holds the device lock while this runs, so a bar being rewritten
  // under sound_lock is never read half-done.
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlBackend*>(self);
    const int n = bytes / 2;
    b->loop_.read(stream, n);
    // Queued for the sinks, which take it on the main thread: what the
    // show plays, before the viewer's volume.
    auto* samples = reinterpret_cast<int16_t*>(stream);
    sys_capture_audio(samples, n);
    const int gain = b->muted_ ? 0 : b->volume_.load();
    if (gain != 100)
      for (int i = 0; i < n; ++i) samples[i] = int16_t(samples[i] * gain / 100);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int32_t tex_w_ = 0, tex_h_ = 0;
  bool pictured_ = false;  // the texture holds a presented frame
  std::string status_;      // the title's text after the name
  // A size change waits this long for the window manager's word on it:
  // its maximised state comes after the new size.
  static constexpr uint32_t settle_ms = 150;
  uint32_t snap_at_ = 0;
  bool snap_due_ = false;
  // Enough for a title bar and a task switcher; they scale it as they need.
  static constexpr int32_t window_icon_size = 64;
  SDL_AudioDeviceID device_ = 0;
  SoundLoop loop_;
  Osd osd_;
  OsdTexture note_tex_, help_tex_;
  // Set on the main thread, read by the device's.
  static constexpr int volume_step = 10;
  std::atomic<int> volume_{100};
  std::atomic<bool> muted_{false};
  ForeignPicture picture_;  // the picture on a host's window
};
}  // namespace

std::unique_ptr<Backend> backend_window_new(const PlatformOptions& options) {
  auto b = std::make_unique<SdlBackend>();
  b->foreign_ = options.screensaver == Screensaver::x_window || options.screensaver == Screensaver::x_root;
  if (!b->init()) {
    b->inited_ = false;
    return nullptr;
  }
  std::string error;
  if (b->foreign_ && !(b->host_ = sdl_foreign_window(api, options, error))) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return nullptr;
  }
  // A screensaver is silent unless asked to play, and tells nobody
  // anything over its picture.
  b->mute_ = options.mute || (b->foreign_ && !options.sound);
  b->osd_on_ = !options.no_osd && !b->foreign_;
  b->scale_ = b->asked_scale_ = options.scale;
  b->fullscreen_ = options.fullscreen;
  return b;
}
