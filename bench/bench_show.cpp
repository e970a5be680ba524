/*
 * Brings the show to its started state: reset first, then a headless, muted backend, then
 * show_init.
 */
#include "bench/bench_show.hpp"

#include "run/options.hpp"
#include "run/system.hpp"

void bench_fresh_process(const PlatformOptions& options) {
  show_reset();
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
