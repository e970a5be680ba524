// Headless backend: no window, no device, no real time. The clock is a
// virtual millisecond count that only sleep_ms moves, so every run of the
// same command gives the same frames and the same sound. The "device"
// plays one fiftieth of a second (882 samples) per presented frame.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend.hpp"
#include "platform/sound_loop.hpp"
#include "run/options.hpp"
#include "run/backend_host.hpp"

namespace {
constexpr int32_t samples_per_frame = headless_samples_per_presentation;

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(const PlatformOptions& o) : options_(o) {}

  bool set_window_size(int32_t w, int32_t h) override {
    width_ = w;
    height_ = h;
    return true;
  }

  void present(const uint32_t*, int32_t, int32_t) override {
    if (!started_) return;
    // One fiftieth of a second from the play position.
    chunk_.resize(samples_per_frame);
    loop_.read(chunk_.data(), samples_per_frame);
    sys_capture_audio(chunk_.data(), samples_per_frame);
  }

  bool poll_event(BackendEvent&) override { return false; }
  void wait_event(uint32_t) override {}
  // The run writes a long seek's progress on a terminal itself.
  void set_status(const std::string&) override {}

  uint32_t ticks_ms() override { return clock_; }
  void sleep_ms(uint32_t ms) override { clock_ += ms; }

  // The virtual window stands at the desktop's origin.
  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& wx, int32_t& wy) override {
    sx = wx = options_.pointer_x;
    sy = wy = options_.pointer_y;
    return true;
  }
  void hide_cursor() override {}

  bool sound_open() override { return !options_.mute; }
  void sound_lock() override {}
  void sound_unlock() override {}
  void sound_loop(const int16_t* samples, int32_t count) override { sound_loop_from(samples, count, 0); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    if (options_.mute) return;
    loop_.start(samples, count, first);
    started_ = true;
  }
  void sound_stop() override { loop_.stop(); }
  void shutdown() override {}

 private:
  PlatformOptions options_;
  int32_t width_ = 0, height_ = 0;
  uint32_t clock_ = 0;
  SoundLoop loop_;
  bool started_ = false;
  std::vector<int16_t> chunk_;
};
}  // namespace

std::unique_ptr<Backend> backend_headless_new(const PlatformOptions& options) {
  return std::make_unique<HeadlessBackend>(options);
}
