// What a backend may call back into the run that hosts it, and nothing
// more: the sound its device played, the presentation count, and the way
// out (sys_exit, sys_fatal) when the window or the display is lost.
#pragma once
#include <cstdint>

#include "platform/run.hpp"

// What the sound device played, from any thread (the window's device calls
// it on its own): queued, and handed to the sinks on the main thread.
void sys_capture_audio(const int16_t* samples, int32_t count);
