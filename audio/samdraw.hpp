// SAMDRAW: an oscilloscope picture of a sound: one vertical bar per column
// from the centre row to the sample's level (positive values downward),
// over a plain background, and two marker bars at the largest and the
// smallest sample. Missing records make the "SAMDRAW error.\n" report and
// draw nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "audio/sam.hpp"
#include "raster/image.hpp"

struct SamDraw {
  Sam* sound = nullptr;     // not owned
  Image* target = nullptr;  // not owned
  uint32_t background = 0x808080;
  uint32_t wave_colour = 0xFFFFFF;
  uint32_t marker_colour = 0;
  int32_t first = 0;  // range of samples drawn; clamped (and stored back) when drawing
  int32_t last = 0;
};

extern bool samdraw_report_on;

// Out of memory ends the program with status -1.
std::unique_ptr<SamDraw> samdraw_new();
// Fills the whole target with the background, then draws samples first ..
// last, stepping through them by count / width (16.16 fixed point).
void samdraw_wave(SamDraw* view);
// Draws the extreme samples at column index * width / count, over what
// is there.
void samdraw_markers(SamDraw* view);
