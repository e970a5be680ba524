#include "bench/bench_show.hpp"

#include "platform/display.hpp"
#include "platform/frame_timer.hpp"
#include "platform/keyboard.hpp"
#include "run/options.hpp"
#include "run/system.hpp"

void bench_fresh_process(const PlatformOptions& options) {
  sys_reset();
  show_reset();
  windpy_reset();
  winkbd_reset();
  fps_set_clock(nullptr, nullptr);
  sys_start(options);
}

void bench_start_show() {
  PlatformOptions o;
  o.headless = true;
  o.mute = true;
  bench_fresh_process(o);
  show_init();
}

void bench_play(const Scene& scene) { show_run_scene(scene); }
