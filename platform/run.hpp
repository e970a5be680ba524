// What the show and the platform modules ask of the run that hosts them:
// the pacing between frames, the count, the events,
// seeking's two signals and the way out of the process. Declared here, at
// the bottom, and implemented by the run (run/system.cpp, run/seek.cpp),
// as an engine's I_ layer is by each port: the show never names the run.
#pragma once
#include <cstdint>
#include <memory>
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

// Seeking (run/seek.hpp). Right needs nothing of the show: the run plays
// it on unseen to the next scene's first frame. Left and Home go back:
// seek_wanted is true once one has been asked for, the show leaves its
// frame and pause loops, and show_main calls sys_seek_restart, which says
// where the show goes on from: a copy of its state the run kept at a
// scene's first frame (show/show_state.hpp), put back to play that scene
// on from there, or none, a fresh start (show_reset, show_init). The count
// is then the copy's, or 0.
bool seek_wanted();
// True once after a Right taken while the show was in its pause loop, or
// about to enter it at this frame: it leaves the loop, unpaused, as a
// second 'p' would make it.
bool seek_ends_pause();
// A copy of the whole show's state, which only the show reads or writes.
using ShowCopy = std::shared_ptr<void>;
struct SeekResume {
  ShowCopy copy;      // null: a fresh start
  int32_t scene = 0;  // the copy's scene, by its place in the cycle
};
// `paused`: the show was in its pause loop.
SeekResume sys_seek_restart(bool paused);
// The first frame of the scene at place `scene` of the cycle is next,
// after its set-up and grey fade. `keep` copies the show's state as it
// stands into the copy it is handed (made anew when null), for a seek
// back to here.
void seek_scene_begins(int32_t scene, void (*keep)(ShowCopy& into));
// Preparing ahead: in the idle time between frames the run plays a copy
// of the show on, unseen, to the next scene's first frame, so that Right
// only has to put it back. `begin` copies the show as it stands into the
// copy, or is false when the show stands nowhere a copy can go on from
// (inside a frame, a set-up or a fade, a key waiting to be acted on);
// `step` plays the copy on by up to `frames` frames, true once it stands
// at that first frame, of the scene at place `scene`. Each play goes
// through the platform modules as the show does, the run's layer standing
// in for the backend.
struct ShowPreparer {
  bool (*begin)(ShowCopy& prep) = nullptr;
  bool (*step)(ShowCopy& prep, int32_t frames, int32_t& scene) = nullptr;
};
void seek_set_preparer(const ShowPreparer& preparer);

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
