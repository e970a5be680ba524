#include "platform/system.hpp"

#include "platform/signals.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {
struct SystemState {
  PlatformOptions options;
  std::unique_ptr<Backend> backend;
  std::vector<CaptureSink*> sinks;
  std::deque<BackendEvent> injected;
  size_t next_key = 0;  // index into options.keys, sorted by presentation
  int64_t presentations = 0;
  bool presented_since_poll = true;
  bool idle_pump = false;  // the previous pump found nothing and nothing was presented
  bool exiting = false;
  bool output_failed = false;  // sys_note_failure: the end is not a success
};
SystemState sys;
ExitHook exit_hook = nullptr;

// SIGINT and SIGTERM end the run at the next presentation or pump, within
// a frame, through the normal way out: captures are finished, and the
// status is what a shell expects of the signal (130, 143).
void take_signal() {
  if (sys.exiting) return;
  if (const int sig = signals_take()) sys_exit(128 + sig);
}

void queue_key(const ScriptedKey& k) {
  BackendEvent e;
  e.kind = BackendEvent::key_down;
  e.vk = k.vk;
  sys.injected.push_back(e);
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
  // Keys scheduled "after presentation 0" are waiting before the first frame.
  while (sys.next_key < sys.options.keys.size() &&
         sys.options.keys[sys.next_key].after_presentation == 0)
    queue_key(sys.options.keys[sys.next_key++]);
  sys.backend = options.headless ? backend_headless_new(sys.options) : backend_window_new(sys.options);
  // After the backend: ours replace any the window system installed.
  signals_install();
  return sys.backend != nullptr;
}

const PlatformOptions& sys_options() { return sys.options; }
Backend* sys_backend() { return sys.backend.get(); }

void sys_reset() {
  if (sys.backend) sys.backend->shutdown();
  sys = SystemState{};
}

void sys_add_sink(CaptureSink* sink) { sys.sinks.push_back(sink); }

void sys_capture_audio(const int16_t* samples, int32_t count) {
  for (CaptureSink* s : sys.sinks) s->audio(samples, count);
}

void sys_presented(const uint32_t* pixels, int32_t w, int32_t h) {
  for (CaptureSink* s : sys.sinks) s->frame(pixels, w, h);
  ++sys.presentations;
  sys.presented_since_poll = true;
  const auto& keys = sys.options.keys;
  while (sys.next_key < keys.size() && keys[sys.next_key].after_presentation <= sys.presentations)
    queue_key(keys[sys.next_key++]);
  if (sys.options.frames >= 0 && sys.presentations >= sys.options.frames) sys_exit(0);
  take_signal();
}

int64_t sys_presentations() { return sys.presentations; }

bool sys_poll_event(BackendEvent& event) {
  take_signal();  // the pause loop presents nothing but pumps
  const bool presented = sys.presented_since_poll;
  sys.presented_since_poll = false;
  if (!sys.injected.empty()) {
    event = sys.injected.front();
    sys.injected.pop_front();
    return true;
  }
  if (sys.backend && sys.backend->poll_event(event)) return true;
  // Headless, only the pause loop pumps twice without a presentation in
  // between. Nothing would ever arrive there, so the script moves on at
  // once. With no key left the run is over, one empty pump later: that
  // last pump lets a final 'p' end the pause and the frames go on.
  if (sys.options.headless && !presented) {
    if (sys.next_key < sys.options.keys.size()) {
      queue_key(sys.options.keys[sys.next_key++]);
      event = sys.injected.front();
      sys.injected.pop_front();
      sys.idle_pump = false;
      return true;
    }
    if (sys.idle_pump) sys_exit(0);
    sys.idle_pump = true;
    return false;
  }
  sys.idle_pump = false;
  return false;
}

void sys_exit(int status) {
  if (!sys.exiting) {
    sys.exiting = true;
    for (CaptureSink* s : sys.sinks)
      if (!s->finish() && status == 0) status = 1;
    if (sys.output_failed && status == 0) status = 1;
    if (sys.backend) sys.backend->shutdown();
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

void sys_set_exit_hook(ExitHook hook) { exit_hook = hook; }
