// Browser backend: the picture on a 256 x 256 canvas, the keys, pointer,
// clock and Web Audio of the page, all through host_web.hpp. The show's
// loop blocks as it does on the desktop; each presentation and each sleep
// hands control back to the browser until its next task or timer. The
// window's size is the page's business (the canvas is scaled with whole
// pixels to fit it), so there are no size events and nothing to close.
#include <cstdint>
#include <string>

#include "os/web/host.hpp"
#include "platform/backend.hpp"
#include "run/options.hpp"
#include "run/backend_host.hpp"

namespace {
class WebBackend final : public Backend {
 public:
  explicit WebBackend(const PlatformOptions& o) : mute_(o.mute) {}

  bool set_window_size(int32_t, int32_t) override { return true; }

  void present(const uint32_t* pixels, int32_t w, int32_t h) override {
    host_present(pixels, w, h, int32_t(sys_presentations() + 1));
  }

  bool poll_event(BackendEvent& event) override {
    const int32_t key = host_next_key();
    if (!key) return false;
    event = BackendEvent{};
    event.kind = BackendEvent::key_down;
    event.vk = key & 0xFFFF;
    event.repeat = (key & host_key_repeat) != 0;
    return true;
  }

  // The browser's turn: without it the key that ends a pause could never
  // arrive.
  void wait_event(uint32_t ms) override { host_sleep(ms); }

  void set_status(const std::string& text) override {
    if (text == status_) return;
    status_ = text;
    host_status(text.c_str());
  }

  uint32_t ticks_ms() override { return uint32_t(uint64_t(host_now())); }
  void sleep_ms(uint32_t ms) override { host_sleep(ms); }

  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& wx, int32_t& wy) override {
    int32_t p[4];
    if (!host_pointer(p)) return false;
    sx = p[0];
    sy = p[1];
    wx = p[2];
    wy = p[3];
    return true;
  }
  void hide_cursor() override { host_hide_cursor(); }

  bool sound_open() override { return !mute_ && host_sound_open(); }
  // The page copies a new loop at unlock, all at once, so a bar half
  // rewritten is never heard; the swap plays from the place it was given.
  void sound_lock() override { changed_ = false; }
  void sound_unlock() override {
    if (!changed_) return;
    changed_ = false;
    if (loop_ && count_ > 0) host_sound_loop(loop_, count_, first_);
    else host_sound_stop();
  }
  void sound_loop(const int16_t* samples, int32_t count) override { sound_loop_from(samples, count, 0); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    if (mute_) return;
    loop_ = samples;
    count_ = count;
    first_ = first >= 0 && first < count ? first : 0;
    changed_ = true;
  }
  void sound_stop() override {
    loop_ = nullptr;
    changed_ = true;
  }
  void shutdown() override {
    if (loop_) host_sound_stop();
    loop_ = nullptr;
  }
  // The page draws the note (and leaves it out with ?no-osd); it follows
  // a pause or a seek with its address either way.
  void notice(const BackendNotice& n) override {
    host_notice(int32_t(n.kind), n.text.c_str(), int32_t(n.presentation));
  }

 private:
  bool mute_;
  std::string status_;
  bool changed_ = false;
  const int16_t* loop_ = nullptr;
  int32_t count_ = 0, first_ = 0;
};
}  // namespace

std::unique_ptr<Backend> backend_window_new(const PlatformOptions& options) {
  return std::make_unique<WebBackend>(options);
}
