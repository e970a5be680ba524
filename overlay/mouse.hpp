// Mouse: the show's own pointer, drawn into the picture at the cursor's
// place so that it goes through the post-effects like everything else.
// The picture's top-left pixel is the hot spot; its black is transparent.
// Failures make the "MOUSE error\n" report.
#pragma once
#include <memory>

#include "platform/pointer.hpp"
#include "raster/image.hpp"

struct Mouse {
  Pointer state;                // as of the last mouse_update
  Pointer* pointer = nullptr;   // not owned
  Image* picture = nullptr;     // not owned
  Image* target = nullptr;      // not owned
};

extern bool mouse_report_on;

// Needs the display: null, reported, without one.
std::unique_ptr<Mouse> mouse_new();
void mouse_update(Mouse* mouse);
void mouse_draw(Mouse* mouse);
