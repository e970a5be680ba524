#include "run/seek.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/platform_reset.hpp"
#include "platform/pointer.hpp"
#include "platform/run.hpp"
#include "platform/sound_loop.hpp"

namespace {
// Left goes back one scene more within the first two seconds of show time
// (50 presentations a second) of the current one.
constexpr int64_t left_grace = 100;

// A key as the show pumped it: `pump` is the presentation count then.
struct LoggedKey {
  int64_t pump;
  int32_t vk;
};
// What the backend said of the pointer when the show read it, where that
// differs from the read before; `read` is the presentation count then.
struct LoggedPointer {
  int64_t read;
  bool known;
  Pointer at;
};

struct SeekState {
  Backend* live = nullptr;  // sys_start's backend, owned by the system
  Pointer start_pointer;    // what reads give before the first logged one
  // Keys in pump order; [0, next_key) have been pumped in this run, the
  // rest wait for a fast run to pump them.
  std::vector<LoggedKey> keys;
  size_t next_key = 0;
  std::vector<LoggedPointer> pointer;  // in read order
  std::vector<int64_t> scenes;         // this run's scenes' first frames
  bool wanted = false;
  int64_t target = 0;       // where a fast run hands over; 0: not known yet
  size_t target_scene = 0;  // with target 0: the scene (1, 2, ... of the run) whose first frame it is
  bool fast = false;
  int32_t idle_pumps = 0;  // in a row during a fast run, nothing presented between
  bool live_ready = true;  // the live backend has had the window, the cursor and the device
};
SeekState st;

void log_key(int64_t pump, int32_t vk) {
  st.keys.insert(st.keys.begin() + std::ptrdiff_t(st.next_key), LoggedKey{pump, vk});
  ++st.next_key;
}

// The pointer as read at `read` in the run being replayed.
bool logged_pointer(int64_t read, Pointer& at) {
  auto after = std::upper_bound(st.pointer.begin(), st.pointer.end(), read,
                                [](int64_t r, const LoggedPointer& p) { return r < p.read; });
  if (after == st.pointer.begin()) {
    at = st.start_pointer;
    return true;
  }
  --after;
  at = after->at;
  return after->known;
}

bool same(const Pointer& a, const Pointer& b) {
  return a.screen_x == b.screen_x && a.screen_y == b.screen_y && a.window_x == b.window_x &&
         a.window_y == b.window_y;
}

// Stands in for the live backend during a fast run, and passes every call
// through to it otherwise (logging the pointer). The fast run's clock and
// play position behave as the headless backend's.
class SeekBackend final : public Backend {
 public:
  void begin() {
    clock_ = 0;
    unseen_ = 0;
    width_ = height_ = 0;
    hidden_ = opened_ = false;
    loop_ = SoundLoop{};
  }

  // The fast run has reached its target (or can go no further): the live
  // backend takes over, sounding as a run from the beginning does here.
  void hand_over() {
    st.fast = false;
    st.target = 0;
    st.target_scene = 0;
    // A fast run that gave up leaves a logged future that did not happen.
    st.keys.resize(st.next_key);
    const int64_t now = sys_presentations();
    std::erase_if(st.pointer, [now](const LoggedPointer& p) { return p.read > now; });
    Backend* b = st.live;
    if (!st.live_ready) {
      st.live_ready = true;
      if (width_ > 0 && !b->set_window_size(width_, height_)) sys_fatal("cannot open the window");
      if (hidden_) b->hide_cursor();
      if (opened_) b->sound_open();
    }
    b->sound_lock();
    if (loop_.playing()) b->sound_loop_from(loop_.samples, loop_.count, loop_.pos);
    else b->sound_stop();
    b->sound_unlock();
  }

  bool set_window_size(int32_t w, int32_t h) override {
    if (!st.fast) return st.live->set_window_size(w, h);
    width_ = w;
    height_ = h;
    return true;
  }

  void present(const uint32_t* pixels, int32_t w, int32_t h) override {
    if (st.fast && at_target()) hand_over();
    if (!st.fast) return st.live->present(pixels, w, h);
    st.idle_pumps = 0;
    // Now and then a turn for the live side: a page stays responsive
    // through a long fast run, and its keys queue meanwhile.
    if (++unseen_ % 256 == 0) st.live->sleep_ms(0);
    loop_.skip(headless_samples_per_presentation);
  }

  bool poll_event(BackendEvent& event) override { return !st.fast && st.live->poll_event(event); }

  uint32_t ticks_ms() override { return st.fast ? clock_ : st.live->ticks_ms(); }
  void sleep_ms(uint32_t ms) override {
    if (st.fast) clock_ += ms;
    else st.live->sleep_ms(ms);
  }

  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& wx, int32_t& wy) override {
    const int64_t read = sys_presentations();
    Pointer at;
    bool known = false;
    // The target's own frame is drawn for the live screen: its pointer is
    // the viewer's.
    if (st.fast && !at_target()) {
      known = logged_pointer(read, at);
    } else {
      known = st.live->cursor_pos(at.screen_x, at.screen_y, at.window_x, at.window_y);
      Pointer was;
      const bool was_known = logged_pointer(read, was);
      if (known != was_known || (known && !same(at, was))) st.pointer.push_back({read, known, at});
    }
    if (known) {
      sx = at.screen_x;
      sy = at.screen_y;
      wx = at.window_x;
      wy = at.window_y;
    }
    return known;
  }
  void hide_cursor() override {
    if (st.fast) hidden_ = true;
    else st.live->hide_cursor();
  }

  bool sound_open() override {
    if (!st.fast) return st.live->sound_open();
    opened_ = true;
    return true;
  }
  // The live device plays nothing during a fast run: there is nothing to lock.
  void sound_lock() override {
    if (!st.fast) st.live->sound_lock();
  }
  void sound_unlock() override {
    if (!st.fast) st.live->sound_unlock();
  }
  void sound_loop(const int16_t* samples, int32_t count) override { sound_loop_from(samples, count, 0); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    if (!st.fast) return st.live->sound_loop_from(samples, count, first);
    loop_.start(samples, count, first);
  }
  void sound_stop() override {
    if (!st.fast) return st.live->sound_stop();
    loop_.stop();
  }
  void shutdown() override { st.live->shutdown(); }
  // What the fast run's replayed keys did was told when they first came.
  void notice(const BackendNotice& n) override {
    if (!st.fast) st.live->notice(n);
  }

 private:
  // The next presentation is the target.
  static bool at_target() { return st.target > 0 && sys_presentations() + 1 >= st.target; }

  uint32_t clock_ = 0;
  uint32_t unseen_ = 0;  // presentations of the fast run
  int32_t width_ = 0, height_ = 0;
  bool hidden_ = false, opened_ = false;
  SoundLoop loop_;
};
SeekBackend stand_in;

void ask(int32_t vk, int64_t now) {
  st.wanted = true;
  st.target = 0;
  st.target_scene = 0;
  const size_t k = st.scenes.size();
  if (vk == seek_key_right) {
    // Known once the fast run gets there: a Space pumped just before the
    // seek may still end the current scene early.
    st.target_scene = k + 1;
  } else if (vk == seek_key_home || k == 0) {
    st.target = 1;
  } else {
    size_t i = k - 1;
    if (i > 0 && now - st.scenes[i] + 1 < left_grace) --i;
    st.target = st.scenes[i];
  }
}
}  // namespace

bool seek_wanted() { return st.wanted; }

void seek_scene_begins() {
  st.scenes.push_back(sys_presentations() + 1);
  if (st.fast && st.target == 0 && st.scenes.size() == st.target_scene) st.target = st.scenes.back();
}

Backend* seek_start(Backend* live, const PlatformOptions& options) {
  seek_reset();
  st.live = live;
  // The headless backend's pointer, which a fast run stands in for.
  st.start_pointer = Pointer{options.pointer_x, options.pointer_y, options.pointer_x, options.pointer_y};
  stand_in.begin();
  if (options.start > 1) {
    st.fast = true;
    st.target = options.start;
    st.live_ready = false;
  }
  return &stand_in;
}

void seek_reset() { st = SeekState{}; }


bool seek_fast() { return st.fast; }

bool seek_take(BackendEvent& event, int64_t presentations) {
  if (event.kind != BackendEvent::key_down) return true;
  if (event.vk == seek_key_right || event.vk == seek_key_left || event.vk == seek_key_home) {
    ask(event.vk, presentations);
    return false;
  }
  st.idle_pumps = 0;
  log_key(presentations, event.vk);
  return true;
}

bool seek_replay(BackendEvent& event, int64_t presentations) {
  if (!st.fast || st.next_key >= st.keys.size() || st.keys[st.next_key].pump > presentations) return false;
  event = BackendEvent{};
  event.kind = BackendEvent::key_down;
  event.vk = st.keys[st.next_key++].vk;
  st.idle_pumps = 0;
  return true;
}

void seek_restart(bool paused, int64_t presentations) {
  st.wanted = false;
  // The show is about to drop the samples the device loops.
  st.live->sound_lock();
  st.live->sound_stop();
  st.live->sound_unlock();
  // The seek ends a pause: forwards, the fast run unpauses where the show was.
  if (paused) log_key(presentations, 'P');
  if (st.target > 0 && st.target <= presentations) {
    // Backwards, what the show pumped and read from the target's frame on
    // belongs to a history that is now undone.
    const int64_t from = st.target - 1;
    std::erase_if(st.keys, [from](const LoggedKey& k) { return k.pump >= from; });
    std::erase_if(st.pointer, [from](const LoggedPointer& p) { return p.read >= from; });
  }
  st.next_key = 0;
  st.scenes.clear();
  st.fast = true;
  st.idle_pumps = 0;
  stand_in.begin();
  platform_reset();
}

void seek_idle_pump() {
  // The first empty pump of the pause loop may still come before the key
  // that ends the pause is acted on; the second cannot.
  if (st.fast && ++st.idle_pumps >= 2) {
    st.idle_pumps = 0;
    stand_in.hand_over();
  }
}
