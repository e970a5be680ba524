#include "run/seek.hpp"

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include "os/terminal.hpp"
#include "platform/platform_reset.hpp"
#include "platform/pointer.hpp"
#include "platform/sound_loop.hpp"

namespace {
// The idle time a live wait needs before some goes to the prepared copy,
// and how much of the copy's play a turn takes: frames of the show's work,
// a fraction of a frame's time.
constexpr uint32_t idle_least_ms = 2;
constexpr int32_t prepared_frames_a_turn = 8;
// The kept beginning Left and a prepared Right put back: a copy made ahead.
constexpr int32_t back_to_prepared = -2;

// A scene's first frame as the show passed it.
struct Kept {
  int64_t first = 0;  // its presentation number
  int32_t scene = 0;  // its place in the cycle
  ShowCopy copy;
  SoundLoop sound;  // the loop and the play position a run from the beginning has there
};

// A copy of the show played on ahead in idle time, to the next scene's
// first frame.
struct Prepared {
  ShowCopy copy;
  bool made = false;   // begun, from the live show at count `base`
  bool ready = false;  // standing at that first frame, of the scene at place `scene`
  int64_t base = 0;
  int64_t played = 0;  // its presentations since
  int32_t scene = 0;
  SoundLoop loop;  // its own loop and clock while it plays
  uint32_t clock = 0;
  int64_t first() const { return base + played + 1; }
};

// When the run plays the prepared copy on: in the idle time of a window's
// or a page's frames, or headless at every frame (prepare_ahead).
enum class Prepares { never, when_idle, every_frame };

struct SeekState {
  Backend* live = nullptr;  // sys_start's backend, owned by the system
  std::deque<Kept> kept;    // oldest first
  ShowCopy spare;           // a dropped copy, whose storage the next one reuses
  int64_t floor = 0;        // --start not reached yet: nothing is shown before it
  int32_t scenes_ahead = 0;  // Right: scene beginnings to pass before the show is seen again
  bool fast = false;
  bool wanted = false;   // Left or Home asked for: the show is leaving its loops
  int32_t back_to = -1;  // with `wanted`, the kept beginning to put back; -1: a fresh start
  bool ends_pause = false;    // a Right since the last presentation
  bool resume_sound = false;  // the next live presentation restarts the sound where the show is
  bool pointer_known = false;  // the last pointer the live side gave
  Pointer pointer;
  ShowPreparer preparer;
  Prepares prepares = Prepares::never;
  Prepared prep;
  bool preparing = false;  // the prepared copy is playing, the live show put aside
  int32_t prepared_rights = 0;
  // A long fast run's progress as last shown, by steps of progress_step;
  // none on the terminal with --quiet.
  int64_t progress_shown = -1;
  bool quiet = false;
  bool status_shown = false, terminal_line = false;
};
SeekState st;

// The next presentation is seen: no scene left to pass, no seek back
// waiting, the start reached.
bool ready_to_show() {
  return !st.preparing && st.scenes_ahead == 0 && !st.wanted &&
         (st.floor == 0 || sys_presentations() + 1 >= st.floor);
}

// Nothing reaches the live backend: a fast run, or the prepared copy playing.
bool unseen() { return st.fast || st.preparing; }

// The line ends with the seek: reached, or left where it stood when the
// run ends first.
void progress_done(bool reached) {
  if (st.status_shown) st.live->set_status("");
  if (st.terminal_line) {
    if (reached) std::fprintf(stderr, "\rzantrivo: seeking to presentation %lld: reached%*s", static_cast<long long>(st.floor), 24, "");
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  st.status_shown = st.terminal_line = false;
  st.progress_shown = -1;
}

// Stands in for the live backend during a fast run, and passes every call
// through to it otherwise. It keeps, always, the loop a run from the
// beginning plays and where that run's play position stands (882 samples
// a presentation, as the headless backend plays): the sound of a seek's
// end resumes from there.
class SeekBackend final : public Backend {
 public:
  void reset() {
    clock_ = 0;
    loop_ = SoundLoop{};
  }
  // A fast run begins: its clock goes on from the live one's, so the
  // frame the seek came in measures what a frame measures.
  void begin_fast() {
    clock_ = st.live->ticks_ms();
    silence_live();
  }
  SoundLoop& loop() { return loop_; }
  // The prepared copy's loop and clock in place of the live show's, and back.
  void swap_context(SoundLoop& loop, uint32_t& clock) {
    std::swap(loop_, loop);
    std::swap(clock_, clock);
  }

  // The show is seen again: the live backend takes over, sounding as a
  // run from the beginning does here.
  void hand_over() {
    st.fast = false;
    progress_done(true);
    st.floor = 0;
    st.scenes_ahead = 0;
    resume_sound();
  }
  void resume_sound() {
    st.resume_sound = false;
    Backend* b = st.live;
    b->sound_lock();
    if (loop_.playing()) b->sound_loop_from(loop_.samples, loop_.count, loop_.pos);
    else b->sound_stop();
    b->sound_unlock();
  }
  // The device plays nothing while the show runs unseen: what it loops
  // is about to be rewritten or dropped.
  void silence_live() {
    st.live->sound_lock();
    st.live->sound_stop();
    st.live->sound_unlock();
  }

  // The window opens at once, even when the start is far away.
  bool set_window_size(int32_t w, int32_t h) override { return st.live->set_window_size(w, h); }

  void present(const uint32_t* pixels, int32_t w, int32_t h) override {
    if (st.preparing) {
      ++st.prep.played;
      loop_.skip(headless_samples_per_presentation);
      return;
    }
    if (st.fast && ready_to_show()) hand_over();
    if (!st.fast) {
      if (st.resume_sound) resume_sound();
      st.live->present(pixels, w, h);
    }
    loop_.skip(headless_samples_per_presentation);
  }

  bool poll_event(BackendEvent& event) override { return st.live->poll_event(event); }
  void wait_event(uint32_t ms) override { st.live->wait_event(ms); }
  void set_status(const std::string& text) override { st.live->set_status(text); }

  uint32_t ticks_ms() override { return unseen() ? clock_ : st.live->ticks_ms(); }
  // A live wait is idle time: some of it goes to the prepared copy first.
  void sleep_ms(uint32_t ms) override {
    if (unseen()) {
      clock_ += ms;
      return;
    }
    if (ms >= idle_least_ms && st.prepares != Prepares::never) {
      const uint32_t before = st.live->ticks_ms();
      seek_idle_turn(true);
      const uint32_t spent = st.live->ticks_ms() - before;
      ms = spent < ms ? ms - spent : 0;
    }
    st.live->sleep_ms(ms);
  }

  // Unseen frames read the pointer as the live side last gave it; the
  // frame a fast run hands over at is drawn for the live screen.
  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& wx, int32_t& wy) override {
    if (!unseen() || ready_to_show() || !st.pointer_known) {
      Pointer& p = st.pointer;
      st.pointer_known = st.live->cursor_pos(p.screen_x, p.screen_y, p.window_x, p.window_y);
    }
    if (!st.pointer_known) return false;
    sx = st.pointer.screen_x;
    sy = st.pointer.screen_y;
    wx = st.pointer.window_x;
    wy = st.pointer.window_y;
    return true;
  }
  void hide_cursor() override { st.live->hide_cursor(); }

  bool sound_open() override { return st.live->sound_open(); }
  // The live device plays nothing during a fast run: there is nothing to lock.
  void sound_lock() override {
    if (!unseen()) st.live->sound_lock();
  }
  void sound_unlock() override {
    if (!unseen()) st.live->sound_unlock();
  }
  void sound_loop(const int16_t* samples, int32_t count) override { sound_loop_from(samples, count, 0); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    loop_.start(samples, count, first);
    if (!unseen()) st.live->sound_loop_from(samples, count, first);
  }
  void sound_stop() override {
    loop_.stop();
    if (!unseen()) st.live->sound_stop();
  }
  void shutdown() override { st.live->shutdown(); }
  // What the fast run's replayed keys did was told when they first came.
  void notice(const BackendNotice& n) override {
    if (!st.fast) st.live->notice(n);
  }

 private:
  uint32_t clock_ = 0;
  SoundLoop loop_;
};
SeekBackend stand_in;

void drop(Kept& k) { st.spare = std::move(k.copy); }

// The prepared copy is no longer what the show would come to: its storage
// waits for the next one.
void drop_prep() { st.prep.made = st.prep.ready = false; }

void play_prep(int32_t frames) {
  st.preparing = true;
  stand_in.swap_context(st.prep.loop, st.prep.clock);
  int32_t scene = 0;
  const bool done = st.preparer.step(st.prep.copy, frames, scene);
  stand_in.swap_context(st.prep.loop, st.prep.clock);
  st.preparing = false;
  if (!done) return;
  st.prep.ready = true;
  st.prep.scene = scene;
}

// A Right finds the next scene's first frame made, short of playing what
// is left of the prepared copy: none of the script's keys comes due before
// that frame (the copy had none), and the live show has not passed it.
bool prepared_for_right(int64_t now, int64_t next_scripted) {
  if (!st.prep.made || st.prepares == Prepares::never) return false;
  if (!st.prep.ready) play_prep(INT32_MAX);
  if (!st.prep.ready || st.prep.first() <= now + 1 || next_scripted < st.prep.first() - 1) {
    drop_prep();
    return false;
  }
  return true;
}
}  // namespace

void seek_set_preparer(const ShowPreparer& preparer) { st.preparer = preparer; }

void seek_idle_turn(bool sleeping) {
  if (st.prepares == Prepares::never || (!sleeping && st.prepares != Prepares::every_frame)) return;
  if (st.fast || st.wanted || st.preparing || !st.preparer.begin || st.prep.ready) return;
  if (!st.prep.made) {
    // The copy is this turn's work.
    if (!st.preparer.begin(st.prep.copy)) return;
    st.prep.made = true;
    st.prep.base = sys_presentations();
    st.prep.played = 0;
    st.prep.loop = stand_in.loop();
    st.prep.clock = 0;
    return;
  }
  play_prep(prepared_frames_a_turn);
}

void seek_key_delivered() { drop_prep(); }

int32_t seek_prepared_rights() { return st.prepared_rights; }

bool seek_wanted() { return st.wanted; }

bool seek_ends_pause() { return std::exchange(st.ends_pause, false); }

void seek_scene_begins(int32_t scene, void (*keep)(ShowCopy& into)) {
  Kept k;
  k.first = sys_presentations() + 1;
  k.scene = scene;
  k.copy = std::move(st.spare);
  keep(k.copy);
  k.sound = stand_in.loop();
  st.kept.push_back(std::move(k));
  while (st.kept.size() > seek_kept_scenes) {
    drop(st.kept.front());
    st.kept.pop_front();
  }
  if (st.scenes_ahead > 0) --st.scenes_ahead;
  // A copy prepared to here is what the show now is.
  drop_prep();
}

Backend* seek_start(Backend* live, const PlatformOptions& options) {
  seek_reset();
  st.live = live;
  st.prepares = !options.headless ? Prepares::when_idle : options.prepare_ahead ? Prepares::every_frame : Prepares::never;
  st.quiet = options.quiet;
  if (options.start > 1) {
    st.fast = true;
    st.floor = options.start;
    stand_in.begin_fast();
  }
  return &stand_in;
}

void seek_reset() {
  const ShowPreparer preparer = st.preparer;  // the show's, set once it runs
  st = SeekState{};
  st.preparer = preparer;
  stand_in.reset();
}

bool seek_fast() { return st.fast || st.preparing; }

bool seek_preparing() { return st.preparing; }

bool seek_take_key(const BackendEvent& event, int64_t now, int64_t next_scripted) {
  // A held key's repeats never queue seeks: one comes after the last is done.
  if (event.repeat && (st.fast || st.wanted)) return false;
  if (event.vk == seek_key_right) {
    if (st.wanted) return false;
    if (!st.fast && prepared_for_right(now, next_scripted)) {
      // The next scene's first frame is made: put back as Left puts back.
      ++st.prepared_rights;
      stand_in.begin_fast();
      st.fast = st.wanted = true;
      st.back_to = back_to_prepared;
      st.scenes_ahead = 0;
      return true;
    }
    drop_prep();
    st.ends_pause = true;
    // A second press during a fast run: one scene more.
    if (!st.fast) {
      stand_in.begin_fast();
      st.fast = true;
    }
    ++st.scenes_ahead;
    return true;
  }
  drop_prep();
  int32_t to = -1;  // Home, and Left before any scene has begun: a fresh start
  if (event.vk == seek_key_left && !st.kept.empty()) {
    size_t i = st.kept.size() - 1;
    if (i > 0 && now - st.kept[i].first + 1 < seek_left_grace) --i;
    to = int32_t(i);
  }
  if (!st.fast) stand_in.begin_fast();
  st.fast = true;
  st.wanted = true;
  st.back_to = to;
  st.scenes_ahead = 0;
  return true;
}

void seek_presented() { st.ends_pause = false; }

SeekResume seek_restart(bool, int64_t& presentations) {
  st.wanted = false;
  st.ends_pause = false;
  SeekResume resume;
  int64_t target = 1;
  if (st.back_to == back_to_prepared) {
    // The prepared copy becomes the current scene's kept beginning.
    Kept k;
    k.first = st.prep.first();
    k.scene = st.prep.scene;
    k.copy = std::move(st.prep.copy);
    k.sound = st.prep.loop;
    drop_prep();
    st.kept.push_back(std::move(k));
    while (st.kept.size() > seek_kept_scenes) {
      drop(st.kept.front());
      st.kept.pop_front();
    }
    st.prep.copy = std::move(st.spare);
    st.back_to = int32_t(st.kept.size()) - 1;
  }
  drop_prep();
  if (st.back_to >= 0 && size_t(st.back_to) < st.kept.size()) {
    // What came after the copy put back is a history now undone.
    while (st.kept.size() > size_t(st.back_to) + 1) {
      drop(st.kept.back());
      st.kept.pop_back();
    }
    const Kept& k = st.kept.back();
    resume.copy = k.copy;
    resume.scene = k.scene;
    target = k.first;
    // The loop as it stood there, played from the show's own sound image,
    // which the copy is put back into (a prepared copy had one of its own).
    SoundLoop& loop = stand_in.loop();
    const int16_t* image = loop.samples ? loop.samples : k.sound.samples;
    loop = k.sound;
    if (loop.samples) loop.samples = image;
  } else {
    while (!st.kept.empty()) {
      drop(st.kept.back());
      st.kept.pop_back();
    }
    stand_in.loop() = SoundLoop{};
    platform_reset();
  }
  presentations = target - 1;
  st.back_to = -1;
  st.scenes_ahead = 0;
  // Short of a start still ahead, the target is seen at once.
  st.fast = st.floor > 0 && target < st.floor;
  if (!st.fast) {
    progress_done(true);
    st.floor = 0;
    st.resume_sound = resume.copy != nullptr;
  }
  return resume;
}

SeekStuck seek_stuck() {
  if (st.floor > 0) return SeekStuck::unreachable;
  stand_in.hand_over();
  return SeekStuck::hand_over;
}

void seek_progress(int64_t presentations) {
  // Some tenths of a second of the show's work a step: the line moves
  // visibly without costing the window a title a frame.
  constexpr int64_t progress_step = 4096;
  if (st.floor <= 0 || presentations / progress_step == st.progress_shown) return;
  st.progress_shown = presentations / progress_step;
  char text[128];
  std::snprintf(text, sizeof text, "seeking to presentation %lld: %lld played, %d %%",
                static_cast<long long>(st.floor), static_cast<long long>(presentations),
                int32_t(presentations * 100 / st.floor));
  st.live->set_status(text);
  st.status_shown = true;
  if (st.quiet || (!st.terminal_line && !terminal_on_stderr())) return;
  std::fprintf(stderr, "\rzantrivo: %s", text);
  std::fflush(stderr);
  st.terminal_line = true;
}

int64_t seek_start_target() { return st.floor; }

void seek_end_progress() { progress_done(false); }
