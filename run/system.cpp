#include "run/system.hpp"

#include "os/signals.hpp"
#include "platform/frame_timer.hpp"
#include "platform/backend_top.hpp"
#include "platform/keyboard.hpp"
#include "platform/platform_reset.hpp"
#include "run/paced_backend.hpp"
#include "run/seek.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {
struct SystemState {
  PlatformOptions options;
  std::unique_ptr<Backend> backend;
  std::vector<CaptureSink*> sinks;
  // What the device played and the sinks have not had yet. The window's
  // device appends from its own thread under the backend's sound lock;
  // the main thread takes it under the same lock.
  std::vector<int16_t> played, handing;
  // What the show's pump hands out, in this order: what waited for a
  // seek's end, scripted keys as they come due (during fast runs too), and
  // the live backend's events as the run takes them in.
  std::deque<BackendEvent> held;
  std::deque<BackendEvent> injected;
  std::deque<BackendEvent> live;
  uint32_t unseen = 0;  // presentations of fast runs, for the live side's turns
  size_t next_key = 0;  // index into options.keys, sorted by presentation
  int64_t presentations = 0;
  // The chain the platform modules call: pacing over seeking over `backend`.
  std::unique_ptr<PacedBackend> top;
  bool presented_since_poll = true;
  bool idle_pump = false;  // the previous pump found nothing and nothing was presented
  bool exiting = false;
  bool output_failed = false;  // sys_note_failure: the end is not a success
  // F12's picture: the frame on screen and its presentation number, kept
  // only in a window whose screenshots have somewhere to go.
  ScreenshotWriter screenshot_writer = nullptr;
  bool keep_last = false;
  std::vector<uint32_t> last;
  int32_t last_w = 0, last_h = 0;
  int64_t last_number = 0;
  // The scene the show is in, as its notice named it, for where a seek
  // lands; and whether the presentation before was a fast run's.
  std::string scene_note;
  bool was_fast = false;
};
SystemState sys;
ExitHook exit_hook = nullptr;
NoticeHook notice_hook = nullptr;
// The pause loop's wait for the next event: a signal is seen within it.
constexpr uint32_t idle_wait_ms = 20;

// A signal (signals.hpp) ends the run at the next presentation or pump, within
// a frame, through the normal way out: captures are finished, and the
// status is what a shell expects of the signal (130, 143).
void take_signal() {
  if (sys.exiting) return;
  if (const int sig = signals_take()) sys_exit(128 + sig);
}

// Hands the sound played so far to the sinks, here on the main thread.
void hand_over_audio() {
  Backend* backend = sys.backend.get();
  if (backend) backend->sound_lock();
  sys.handing.swap(sys.played);
  if (backend) backend->sound_unlock();
  if (sys.handing.empty()) return;
  for (CaptureSink* s : sys.sinks) s->audio(sys.handing.data(), int32_t(sys.handing.size()));
  sys.handing.clear();
}

void tell(BackendNotice::Kind kind, const std::string& text) {
  if (!sys.top) return;
  BackendNotice n;
  n.kind = kind;
  n.text = text;
  n.presentation = sys.presentations;
  if (notice_hook) notice_hook(n);
  sys.top->notice(n);
}

// A seek has just handed over (a fast run at its target or paused short
// of it, a kept copy put back, a fresh start): the viewer is told where
// the show now stands.
void tell_landing() {
  const bool fast = seek_fast();
  if (sys.was_fast && !fast) tell(BackendNotice::landed, sys.scene_note);
  sys.was_fast = fast;
}

// F12, the same in every window: the frame on screen, named after its
// presentation. Asked for and not written (nothing presented yet, or the
// write failed) is an output that failed: one line, the show goes on, and
// the run ends with status 1.
void screenshot() {
  if (sys.last.empty()) {
    std::fprintf(stderr, "zantrivo: cannot write screenshot: nothing presented yet\n");
    sys_note_failure();
    return;
  }
  const std::string path = sys.screenshot_writer(sys.last_number, sys.last.data(), sys.last_w, sys.last_h);
  if (path.empty()) {
    tell(BackendNotice::note, "Screenshot not written");
    return;
  }
  std::printf("zantrivo: wrote %s\n", path.c_str());
  std::fflush(stdout);
  tell(BackendNotice::note, "Screenshot " + path.substr(path.find_last_of("/\\") + 1));
}

// A seeking key acts at once, scripted or the viewer's; what the show has
// queued and not yet pumped then waits for the seek's end.
void take_seek_key(const BackendEvent& e) {
  const auto& keys = sys.options.keys;
  const int64_t next = sys.next_key < keys.size() ? keys[sys.next_key].after_presentation : INT64_MAX;
  if (!seek_take_key(e, sys.presentations, next)) return;
  for (auto* q : {&sys.injected, &sys.live}) {
    sys.held.insert(sys.held.end(), q->begin(), q->end());
    q->clear();
  }
}

void queue_key(const ScriptedKey& k) {
  BackendEvent e;
  e.kind = BackendEvent::key_down;
  e.vk = k.vk;
  if (seek_key(e.vk)) take_seek_key(e);
  else sys.injected.push_back(e);
}

// One of the live backend's events: the run's own acted on now (F12, the
// close, the seeking keys; Escape too during a fast run, whose fade would
// be unseen), the show's queued for its pump, or held during a fast run.
void take_in(const BackendEvent& e) {
  switch (e.kind) {
    case BackendEvent::screenshot:
      if (sys.screenshot_writer) screenshot();
      return;
    case BackendEvent::close:
      sys_exit(0);
    case BackendEvent::key_down:
      if (seek_key(e.vk)) {
        take_seek_key(e);
        return;
      }
      if (e.vk == vk::escape && seek_fast()) sys_exit(0);
      break;
    case BackendEvent::resized:
      break;
    default:
      return;  // nothing for the show (a key's release, say)
  }
  (seek_fast() ? sys.held : sys.live).push_back(e);
}

// Everything the live backend has now.
void take_in_live() {
  BackendEvent e;
  while (sys.backend && sys.backend->poll_event(e)) take_in(e);
}

bool hand_out(BackendEvent& event) {
  std::deque<BackendEvent>* q = !sys.injected.empty() ? &sys.injected : !seek_fast() ? &sys.live : nullptr;
  if (!q || q->empty()) return false;
  event = q->front();
  q->pop_front();
  seek_key_delivered();
  return true;
}

// A fast run stuck in a pause that nothing can end: the start cannot be
// reached, or a Right's run hands over where the show stands.
void stuck() {
  if (seek_stuck() == SeekStuck::unreachable) {
    std::fprintf(stderr, "zantrivo: cannot reach --start %lld: the keys pause the show at presentation %lld\n",
                 static_cast<long long>(seek_start_target()), static_cast<long long>(sys.presentations));
    sys_exit(2);
  }
}
}  // namespace

bool sys_start(const PlatformOptions& options) {
  sys_reset();
  sys.options = options;
  // Keys are fired in presentation order; items for the same presentation
  // keep the order they were given in.
  std::stable_sort(sys.options.keys.begin(), sys.options.keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) {
                     return a.after_presentation < b.after_presentation;
                   });
  sys.backend = options.headless ? backend_headless_new(sys.options) : backend_window_new(sys.options);
  if (!sys.backend) return false;
  const bool paces = !sys.options.headless && !sys.options.unpaced;
  sys.top = std::make_unique<PacedBackend>(seek_start(sys.backend.get(), sys.options), paces);
  backend_top_set(sys.top.get());
  sys.was_fast = seek_fast();
  // Keys scheduled "after presentation 0" are waiting before the first frame.
  while (sys.next_key < sys.options.keys.size() &&
         sys.options.keys[sys.next_key].after_presentation == 0)
    queue_key(sys.options.keys[sys.next_key++]);
  return true;
}

const PlatformOptions& sys_options() { return sys.options; }

void sys_reset() {
  if (sys.backend) sys.backend->shutdown();
  seek_reset();
  backend_top_set(nullptr);
  sys = SystemState{};
  platform_reset();
  fps_set_clock(nullptr, nullptr);
}

SeekResume sys_seek_restart(bool paused) {
  const SeekResume resume = seek_restart(paused, sys.presentations);
  // Where it lands is told even when that is its first presentation.
  sys.was_fast = true;
  sys.presented_since_poll = true;
  sys.idle_pump = false;
  for (auto* q : {&sys.injected, &sys.live}) {
    sys.held.insert(sys.held.end(), q->begin(), q->end());
    q->clear();
  }
  return resume;
}

void sys_add_sink(CaptureSink* sink) {
  // Room for a second of sound, so the device's thread seldom allocates.
  if (sys.sinks.empty()) {
    sys.played.reserve(44100);
    sys.handing.reserve(44100);
  }
  sys.sinks.push_back(sink);
}

void sys_capture_audio(const int16_t* samples, int32_t count) {
  if (sys.sinks.empty() || count <= 0) return;
  sys.played.insert(sys.played.end(), samples, samples + count);
}

void sys_pace_frame() {
  if (sys.top) sys.top->pace_frame();
}

void sys_presented(const uint32_t* pixels, int32_t w, int32_t h) {
  // The prepared copy's presentations are its own (seek.hpp).
  if (seek_preparing()) return;
  if (!sys.sinks.empty()) hand_over_audio();
  // While a seek back waits for the show to leave its loops, what it
  // presents belongs to a history that is undone: not counted either.
  if (seek_wanted()) return take_signal();
  seek_presented();
  if (!seek_fast()) {
    for (CaptureSink* s : sys.sinks) s->frame(pixels, w, h);
    // What a fast run presents is never on screen.
    if (sys.keep_last) {
      sys.last.assign(pixels, pixels + size_t(w) * size_t(h));
      sys.last_w = w;
      sys.last_h = h;
      sys.last_number = sys.presentations + 1;
    }
  }
  ++sys.presentations;
  const bool pumped = !sys.presented_since_poll;
  sys.presented_since_poll = true;
  tell_landing();
  const auto& keys = sys.options.keys;
  while (sys.next_key < keys.size() && keys[sys.next_key].after_presentation <= sys.presentations)
    queue_key(keys[sys.next_key++]);
  if (sys.options.frames >= 0 && sys.presentations >= sys.options.frames) sys_exit(0);
  // The live side's turn: now and then during a fast run (a page gets
  // the browser's turn first, so its keys come in), and wherever the show
  // does not pump (the start-up, a grey fade), so a seeking key acts there
  // too.
  if (seek_fast()) {
    if (++sys.unseen % 64 == 0) {
      sys.backend->sleep_ms(0);
      take_in_live();
      seek_progress(sys.presentations);
    }
  } else if (!pumped) {
    take_in_live();
  }
  take_signal();
}

int64_t sys_presentations() { return sys.presentations; }

void sys_take_signal() { take_signal(); }

void sys_take_event(const BackendEvent& event) { take_in(event); }

bool sys_poll_event(BackendEvent& event) {
  // The prepared copy plays on as if no key ever came.
  if (seek_preparing()) return false;
  take_signal();  // the pause loop presents nothing but pumps
  if (!sys.sinks.empty()) hand_over_audio();  // the device plays on while paused
  const bool presented = sys.presented_since_poll;
  sys.presented_since_poll = false;
  // A seek back under way: nothing more for a show about to start again.
  if (seek_wanted()) return false;
  // During a fast run only the key script reaches the show; the live side
  // has its turns every 64 presentations (sys_presented).
  if (!seek_fast()) {
    take_in_live();
    if (!sys.held.empty() && !seek_fast()) {
      sys.injected.insert(sys.injected.begin(), sys.held.begin(), sys.held.end());
      sys.held.clear();
    }
  }
  if (hand_out(event)) return true;
  // Only the pause loop pumps twice without a presentation in between.
  if (presented || !sys.backend) {
    sys.idle_pump = false;
    return false;
  }
  // Headless nothing would ever arrive there, so the script moves on at
  // once, but only when the show has nothing left to act on: the pump of
  // the very turn that acts on the resuming key must not pull the key
  // after it, which belongs to its own presentation. With no key left the
  // run is over, one idle pump later: that last pump lets a final 'p' end
  // the pause and the frames go on.
  if (sys.options.headless) {
    if (!winkbd_idle()) {
      sys.idle_pump = false;
      return false;
    }
    if (sys.next_key < sys.options.keys.size()) {
      queue_key(sys.options.keys[sys.next_key++]);
      sys.idle_pump = false;
      return hand_out(event);
    }
    if (seek_fast()) stuck();
    if (sys.idle_pump) sys_exit(0);
    sys.idle_pump = true;
    return false;
  }
  // In a window scripted keys come by the count, which a pause holds: a
  // fast run paused with nothing pending can never end the pause.
  if (seek_fast()) {
    if (winkbd_idle()) stuck();
    tell_landing();  // a Right's run paused short hands over here
    return false;
  }
  // The live pause loop waits a little for the next event instead of
  // spinning: a key or a close wakes it at once.
  sys.backend->wait_event(idle_wait_ms);
  take_in_live();
  return hand_out(event);
}

void sys_notice(ShowNotice kind, const std::string& text) {
  // The copy played ahead is not what the viewer sees.
  if (seek_preparing()) return;
  if (kind == ShowNotice::scene) {
    sys.scene_note = text;
    return;
  }
  if (seek_fast()) return;
  tell(kind == ShowNotice::paused ? BackendNotice::paused
       : kind == ShowNotice::resumed ? BackendNotice::resumed
                                     : BackendNotice::note,
       text);
}

void sys_exit(int status) {
  if (!sys.exiting) {
    sys.exiting = true;
    seek_end_progress();
    if (sys.output_failed && status == 0) status = 1;
    // The device first: once it is closed nothing more is played, and the
    // last of the sound reaches the sinks before they finish.
    if (sys.backend) sys.backend->shutdown();
    hand_over_audio();
    const int ending = status;
    for (CaptureSink* s : sys.sinks)
      if (!s->finish(ending) && status == 0) status = 1;
  }
  std::fflush(stdout);
  if (exit_hook) exit_hook(status);
  std::exit(status);
}

void sys_fatal(const std::string& message) {
  std::fprintf(stderr, "zantrivo: %s\n", message.c_str());
  sys_exit(1);
}

void sys_note_failure() { sys.output_failed = true; }

void sys_set_screenshot_writer(ScreenshotWriter writer) {
  sys.screenshot_writer = writer;
  // Headless, nothing is on screen and no key is F12.
  sys.keep_last = writer && sys.backend && !sys.options.headless;
  if (!sys.keep_last) sys.last.clear();
}

void sys_set_exit_hook(ExitHook hook) { exit_hook = hook; }

void sys_set_notice_hook(NoticeHook hook) { notice_hook = hook; }
