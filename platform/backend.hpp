// The backend contract: everything the platform modules (display, keyboard,
// timer, pointer, sound) need from the machine, as one small interface with
// two implementations chosen at start-up: a window with sound (SDL2, or a
// canvas in a web page), and a headless backend with a virtual clock for
// tests and captures. Nothing above platform/ sees this header's
// implementations, SDL or the browser.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The virtual-key codes every backend reports and the command line's key
// names give: Win32's VK_ values, which the Windows backend gets as they are.
namespace vk {
inline constexpr int32_t backspace = 8, tab = 9, enter = 13, escape = 27, space = 32;
inline constexpr int32_t home = 0x24, left = 0x25, up = 0x26, right = 0x27, down = 0x28;
inline constexpr int32_t numpad0 = 0x60, f1 = 0x70;
}  // namespace vk

struct BackendEvent {
  // screenshot: the window's screenshot key (F12), one per press. The run
  // writes the last presented frame for it (system.hpp); the show never
  // sees the event.
  enum Kind { none, close, resized, key_down, screenshot };
  Kind kind = none;
  int32_t vk = 0;  // key_down: the virtual-key code (Escape 27, Space 32, '0'-'9', 'A'-'Z')
  // key_down: the platform's auto-repeat of a held key. A seek never
  // queues another behind it (run/seek.hpp).
  bool repeat = false;
};

// What the viewer is told over the picture for a moment, and never in it
// (the run's notices, run/system.cpp): what a key did, where a seek landed.
// `presentation` is the one on screen.
struct BackendNotice {
  // note: a key's effect; landed: a seek (or --start) has reached its
  // presentation; paused, resumed: P's two sides.
  enum Kind { note, landed, paused, resumed };
  Kind kind = note;
  std::string text;  // UTF-8, one line
  int64_t presentation = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // windpy_set_size: creates the window on first use (never a second one),
  // gives it a w x h client area, centres and shows it. False when the
  // window cannot be created.
  virtual bool set_window_size(int32_t w, int32_t h) = 0;
  // windpy_show: puts w x h pixels 0x00RRGGBB (row 0 at the top, bits
  // 24-31 ignored) on the screen.
  virtual void present(const uint32_t* pixels, int32_t w, int32_t h) = 0;
  // pump_message: removes at most one event; false when there was none.
  // Never waits.
  virtual bool poll_event(BackendEvent& event) = 0;
  // Waits up to `ms` for the next event without removing it, giving the
  // platform its turn: the pause loop's empty pumps, which must not spin.
  virtual void wait_event(uint32_t ms) = 0;
  // A line the window shows beside the picture, never in it (a desktop
  // window's title, a line under the page's canvas): a long seek's
  // progress. Empty: none.
  virtual void set_status(const std::string& text) = 0;

  // fps_*: a 32-bit millisecond count that wraps, and a blocking sleep.
  virtual uint32_t ticks_ms() = 0;
  virtual void sleep_ms(uint32_t ms) = 0;

  // winptr_*: the cursor on the desktop and relative to the client area's
  // top-left pixel; false when the platform cannot tell.
  virtual bool cursor_pos(int32_t& screen_x, int32_t& screen_y, int32_t& window_x,
                          int32_t& window_y) = 0;
  virtual void hide_cursor() = 0;

  // winsnd_*: loops `count` mono signed 16-bit samples at 44 100 Hz from
  // the first one until stopped; the samples stay owned by the caller and
  // must live as long as they may play. Rewrite them and restart between
  // sound_lock and sound_unlock so the device never plays a mixed buffer.
  // sound_open is false when there is no device: the show then runs silent.
  virtual bool sound_open() = 0;
  virtual void sound_lock() = 0;
  virtual void sound_unlock() = 0;
  virtual void sound_loop(const int16_t* samples, int32_t count) = 0;
  // As sound_loop, but the first sample played is samples[first]; the loop
  // then goes on from samples[0]. A seek resumes the sound with it at the
  // play position a run from the beginning has there.
  virtual void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) = 0;
  virtual void sound_stop() = 0;

  // Closes the window and the sound device; called once, at exit.
  virtual void shutdown() = 0;

  // A notice for the viewer; a backend without a screen has no one to tell.
  virtual void notice(const BackendNotice&) {}
};

// A backend over another one, passing every call through: the run's
// layers (seeking, pacing) override only what they change.
class BackendLayer : public Backend {
 public:
  explicit BackendLayer(Backend* inner) : inner_(inner) {}

  bool set_window_size(int32_t w, int32_t h) override { return inner_->set_window_size(w, h); }
  void present(const uint32_t* pixels, int32_t w, int32_t h) override { inner_->present(pixels, w, h); }
  bool poll_event(BackendEvent& event) override { return inner_->poll_event(event); }
  void wait_event(uint32_t ms) override { inner_->wait_event(ms); }
  void set_status(const std::string& text) override { inner_->set_status(text); }
  uint32_t ticks_ms() override { return inner_->ticks_ms(); }
  void sleep_ms(uint32_t ms) override { inner_->sleep_ms(ms); }
  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& wx, int32_t& wy) override {
    return inner_->cursor_pos(sx, sy, wx, wy);
  }
  void hide_cursor() override { inner_->hide_cursor(); }
  bool sound_open() override { return inner_->sound_open(); }
  void sound_lock() override { inner_->sound_lock(); }
  void sound_unlock() override { inner_->sound_unlock(); }
  void sound_loop(const int16_t* samples, int32_t count) override { inner_->sound_loop(samples, count); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    inner_->sound_loop_from(samples, count, first);
  }
  void sound_stop() override { inner_->sound_stop(); }
  void shutdown() override { inner_->shutdown(); }
  void notice(const BackendNotice& n) override { inner_->notice(n); }

 protected:
  Backend* inner() const { return inner_; }

 private:
  Backend* inner_;
};

struct PlatformOptions;
// The backend with a real picture, keys and sound: the SDL2 window on the
// desktop (backend_sdl.cpp), the page's canvas in a browser
// (backend_web.cpp); the build links exactly one of them. Null with one
// line on stderr when it cannot start (no display).
std::unique_ptr<Backend> backend_window_new(const PlatformOptions& options);
std::unique_ptr<Backend> backend_headless_new(const PlatformOptions& options);
// What the headless backend plays a presentation; the fast run of a seek
// (seek.hpp) moves its play position by as much.
inline constexpr int32_t headless_samples_per_presentation = 882;
