// The platform core: picks the backend at start-up, counts presentations,
// feeds scripted keys, hands frames and sound to the capture sinks, and
// owns the way out of the process. Like an engine's I_Init / I_Quit layer.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.hpp"
#include "platform/capture_sink.hpp"
#include "platform/options.hpp"

// Chooses and starts the backend; false with one line on stderr when it
// cannot (no display). Safe to call again after sys_reset.
bool sys_start(const PlatformOptions& options);
const PlatformOptions& sys_options();
Backend* sys_backend();
// Tears everything down so a test can start a fresh run in this process.
void sys_reset();
// The show asked for a seek (seek.hpp) and starts again: the count goes
// back to 0 and a fast run begins. `paused`: it was in its pause loop.
void sys_seek_restart(bool paused);

void sys_add_sink(CaptureSink* sink);  // not owned; lives until exit
// What the sound device played, from any thread (the window's device calls
// it on its own): queued, and handed to the sinks on the main thread.
void sys_capture_audio(const int16_t* samples, int32_t count);

// Presentation pacing (present_pacer.hpp), in a window or a page unless
// --unpaced. The display calls sys_pace_presentation before each
// presentation: one of the start-up or a fade waits there for its slot;
// one inside a timed frame is never held, since the show measures that
// frame. The frame timer calls sys_pace_frame at the start of a frame
// after one the show did not wait out (scene one): the wait falls between
// the frames, where nothing is measured.
void sys_pace_presentation();
void sys_pace_frame();
// Called by the display after each successful presentation: capture, the
// --keys schedule and the --frames limit.
void sys_presented(const uint32_t* pixels, int32_t w, int32_t h);
int64_t sys_presentations();
// The event source of the message pump: scripted keys first, then those
// of a seek's fast run, then the backend's own events.
bool sys_poll_event(BackendEvent& event);

// Ends the run now, through sys_exit, if a signal waits (signals.hpp):
// for outputs that found their wait or write cut short by one.
void sys_take_signal();

// Ends the process: finishes the captures, closes the backend, exits.
[[noreturn]] void sys_exit(int status);
// Our own layer's loud failure: "zantrivo: <message>" on stderr, status 1.
[[noreturn]] void sys_fatal(const std::string& message);
// An output failed (its one line is already on stderr) but the run goes
// on: the exit status will not be 0, so nothing is claimed complete.
void sys_note_failure();
// Tests replace the final exit by a hook that throws instead.
using ExitHook = void (*)(int status);
void sys_set_exit_hook(ExitHook hook);
