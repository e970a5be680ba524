// The window and its message pump, and presenting an image in it. One
// display per process: the window has a 256 x 256 client area, centred,
// and snaps back to that size whenever anything changes it. Failures make
// the "WINDPY error\n" report and leave the window showing its last frame.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/backend.hpp"
#include "raster/image.hpp"

struct Display {
  int32_t width = 0;
  int32_t height = 0;
};

extern bool windpy_report_on;

std::unique_ptr<Display> windpy_new();
void windpy_set_size(Display* display, int32_t width, int32_t height);
// Presents an image of exactly the display's size (in a window or page
// once its slot at the target rate has come: the run's pacing layer),
// then hands it to the run's outputs (system.hpp).
void windpy_show(Display* display, const Image* image);
// Close ends the process with status 0; a size change snaps back to
// 256 x 256; a key-down keeps its virtual-key code for the keyboard.
int window_proc(const BackendEvent& event);
// Removes and dispatches at most one event; 0 when there was none.
int pump_message();

// The record windpy_new made, or null before it.
Display* windpy_display();
// Forgets the window: a fresh process for tests.
void windpy_reset();
// Whether the window has been given its size, and the record and that
// state put back as a seek back to a kept copy of the show has them.
bool windpy_window_open();
void windpy_adopt(Display* display, bool window_open);
