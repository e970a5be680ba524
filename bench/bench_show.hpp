// The show as the benchmarks drive it: built headless and silent as at
// start-up, its scenes in the order of play.
#pragma once
#include "show/show.hpp"

inline const Scene* const bench_cycle[] = {&rays_scene, &lines_scene, &ball_scene, &bubbles_scene,
                                           &particles_scene};
// Presentations of one cycle after the start-up: the scenes' frames and
// the three grey fades.
constexpr int bench_cycle_presentations = 4846;

// A fresh show, start-up done (nothing is presented anywhere).
void bench_start_show();
// Every frame of one scene with its set-up, through the show's own loop.
void bench_play(const Scene& scene);
