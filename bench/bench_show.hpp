// The show as the benchmarks drive it: built headless and silent as at
// start-up, its scenes in the order of play.
#pragma once
#include "show/show.hpp"


struct PlatformOptions;
// A fresh process's state, the backend started with these options.
void bench_fresh_process(const PlatformOptions& options);
// A fresh show, start-up done (nothing is presented anywhere).
void bench_start_show();
// Every frame of one scene with its set-up, through the show's own loop.
void bench_play(const Scene& scene);
