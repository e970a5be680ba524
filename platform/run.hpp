// What the show and the platform modules ask of the run that hosts them:
// the pacing between frames, the count, the events,
// seeking's two signals and the way out of the process. Declared here, at
// the bottom, and implemented by the run (run/system.cpp, run/seek.cpp),
// as an engine's I_ layer is by each port: the show never names the run.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.hpp"

// Presentation pacing, in a window or a page unless --unpaced, is the
// run's layer over the backend (backend_top.hpp): one presentation of the
// start-up or a fade waits there for its slot; one inside a timed frame is
// never held, since the show measures that frame. The frame timer calls
// sys_pace_frame at the start of a frame after one the show did not wait
// out (scene one): the wait falls between the frames, where nothing is
// measured.
void sys_pace_frame();
// Called by the display after each successful presentation: capture, the
// --keys schedule and the --frames limit.
void sys_presented(const uint32_t* pixels, int32_t w, int32_t h);
int64_t sys_presentations();
// The event source of the message pump: scripted keys first, then those
// of a seek's fast run, then the backend's own events.
bool sys_poll_event(BackendEvent& event);

// Seeking (run/seek.hpp). True once a seek has been asked for: the show
// leaves its frame and pause loops, and show_main calls sys_seek_restart,
// drops its state (show_reset) and starts again: the count goes back to 0
// and a fast run begins. `paused`: it was in its pause loop.
bool seek_wanted();
void sys_seek_restart(bool paused);
// The scene's first frame is next: after its set-up and grey fade.
void seek_scene_begins();

// What the viewer is told over the picture, in a window and the page only
// and never in the picture: `key` what a key just did and `paused`,
// `resumed` P's two sides, at once (not during a seek's fast run, which
// replays keys already told); `scene` the scene (or the start) that
// begins, told only where a seek lands.
enum class ShowNotice { key, paused, resumed, scene };
void sys_notice(ShowNotice kind, const std::string& text);

// Ends the process: finishes the captures, closes the backend, exits.
[[noreturn]] void sys_exit(int status);
// Our own layer's loud failure: "zantrivo: <message>" on stderr, status 1.
[[noreturn]] void sys_fatal(const std::string& message);
