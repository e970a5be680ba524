// Where the picture lies in the window: scaled by the largest whole factor
// that fits (at least 1), centred, the rest of the window black. The SDL
// backend draws through it and maps the cursor back through it, so the
// show sees picture pixels at every window size and in fullscreen.
#pragma once
#include <cstdint>

struct Viewport {
  int32_t x = 0, y = 0;  // the picture's top-left pixel in the window
  int32_t scale = 1;     // window pixels per picture pixel, each way
};

Viewport viewport_fit(int32_t out_w, int32_t out_h, int32_t pic_w, int32_t pic_h);
// The picture pixel under window pixel (wx, wy); outside the picture the
// result lies outside it too (rounded down, so -1 is just left of it).
void viewport_to_picture(const Viewport& v, int32_t wx, int32_t wy, int32_t& px, int32_t& py);
