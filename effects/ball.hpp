// Ball: a shaded ball drawn as 512 x 512 points on the front half of a
// sphere, each point brightened or darkened from the base colour by how far
// it faces the light. The record uses its target image and owns nothing.
// ball_new reports "BALL3D error\n" when it cannot allocate; a draw with a
// missing record or image reports the same and draws nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "raster/image.hpp"

struct Ball {
  int32_t x = 0;  // centre
  int32_t y = 0;
  int32_t z = 0;  // not used by the drawing
  int32_t reserved1 = 256;
  int32_t reserved2 = 256;
  int32_t reserved3 = 256;
  int32_t radius = 0;
  int32_t color = 0;  // only the three low bytes count
  int32_t reserved4 = 0;
  Image* image = nullptr;
  int32_t reserved5 = 0;
  int32_t light_x = 0;  // light direction; the show keeps each in -10 .. 10
  int32_t light_y = 0;
  int32_t light_z = 0;
};

extern bool ball_report_on;

// Six random_int30 values, twelve rand15: x, y, z, radius, colour and the
// word after it.
std::unique_ptr<Ball> ball_new();
void ball_free(std::unique_ptr<Ball>& ball);
// All 262144 points in walk order, the last on a pixel staying. When the
// last point's shade has a magnitude above 255 it prints "min=%d max=%d"
// (the extreme shades of all points, no line feed) to standard output.
void ball_draw(const Ball* ball);
