// The run: picks the backend at start-up, counts presentations, feeds
// scripted keys, hands frames and sound to the capture sinks, and owns the
// way out of the process. Like an engine's I_Init / I_Quit layer; what the
// show itself calls of it is in platform/run.hpp.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.hpp"
#include "platform/run.hpp"
#include "run/backend_host.hpp"
#include "run/capture_sink.hpp"
#include "run/options.hpp"

// Chooses and starts the backend; false with one line on stderr when it
// cannot (no display). Safe to call again after sys_reset.
bool sys_start(const PlatformOptions& options);
const PlatformOptions& sys_options();
// Tears everything below the show down, as a fresh process has it: the
// backend, seeking, the platform records and the frame timer's clock. With
// show_reset, a test or benchmark can start a fresh run in this process;
// sys_start begins with it.
void sys_reset();

void sys_add_sink(CaptureSink* sink);  // not owned; lives until exit

// An event as the live backend would give it, taken in now (a seeking key
// acts at once): for tests and benchmarks that press keys mid-run.
void sys_take_event(const BackendEvent& event);

// Ends the run now, through sys_exit, if a signal waits (signals.hpp):
// for outputs that found their wait or write cut short by one.
void sys_take_signal();

// F12 (BackendEvent::screenshot) in a window: the run keeps the last
// presented frame and writes it through `writer`, which the outputs set
// (outputs_attach). The writer names the PNG after `presentation` and
// returns its path, or "" after its one line on stderr (the failure
// noted). Without a writer there is nowhere to write, and no frame is kept.
using ScreenshotWriter = std::string (*)(int64_t presentation, const uint32_t* pixels, int32_t w, int32_t h);
void sys_set_screenshot_writer(ScreenshotWriter writer);

// An output failed (its one line is already on stderr) but the run goes
// on: the exit status will not be 0, so nothing is claimed complete.
void sys_note_failure();
// Tests replace the final exit by a hook that throws instead.
using ExitHook = void (*)(int status);
void sys_set_exit_hook(ExitHook hook);
// Tests see every notice the run hands the backend (the headless one shows
// none).
using NoticeHook = void (*)(const BackendNotice& notice);
void sys_set_notice_hook(NoticeHook hook);
