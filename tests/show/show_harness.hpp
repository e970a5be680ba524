// Runs the real show in this process on the headless backend, the way the
// program's entry does, and catches its exit instead of leaving.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "outputs/frame_dump.hpp"
#include "run/system.hpp"
#include "show/show.hpp"

// FNV-1a over a frame's pixels: cheap enough to take of every presentation
// when two runs are compared (the golden lists keep SHA-256).
inline uint64_t frame_hash(const uint32_t* pixels, int32_t w, int32_t h) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) hash = (hash ^ pixels[i]) * 1099511628211ull;
  return hash;
}

// The first cycle of a keyless run, from the scene table: scene k's (from
// 0) first frame, after its grey fade, and its last.
inline int64_t scene_first(size_t k) { return show_scene_starts().at(k); }
inline int64_t scene_last(size_t k) { return scene_first(k) + show_scenes[k]->frames - 1; }
// The frames of one cycle that the frame timer counts: the scenes', not
// the grey fades'.
inline int32_t cycle_scene_frames() {
  int32_t n = 0;
  for (const Scene* scene : show_scenes) n += scene->frames;
  return n;
}

struct ShowExit {
  int status;
};

// Calls `on_frame` after every presentation with the presentation number
// (from 1) and the presented pixels.
class FrameProbe : public CaptureSink {
 public:
  std::function<void(int64_t, const uint32_t*)> on_frame;
  void frame(const uint32_t* pixels, int32_t, int32_t) override {
    if (on_frame) on_frame(++count_, pixels);
  }

 private:
  int64_t count_ = 0;
};

inline PlatformOptions headless_options(int64_t frames, const std::string& keys = "") {
  PlatformOptions o;
  o.headless = true;
  o.frames = frames;
  if (!keys.empty()) {
    std::string error;
    if (!options_parse_keys(keys, o.keys, error)) throw std::runtime_error(error);
  }
  return o;
}

// A fresh process's worth of state, then the show until it exits.
inline int run_show(const PlatformOptions& options, CaptureSink* sink = nullptr,
                    const std::string& dump_dir = "") {
  sys_set_exit_hook([](int status) { throw ShowExit{status}; });
  show_reset();
  if (!sys_start(options)) return -1;
  if (sink) sys_add_sink(sink);
  // Kept past the run, as the run's own sinks are, until the next one.
  static std::unique_ptr<FrameDump> dump;
  dump = dump_dir.empty() ? nullptr : std::make_unique<FrameDump>(dump_dir);
  if (dump) sys_add_sink(dump.get());
  int status = -1;
  try {
    show_main();
  } catch (const ShowExit& e) {
    status = e.status;
  }
  return status;
}
