#include "backends/viewport.hpp"

#include <gtest/gtest.h>

TEST(Viewport, FitsTheLargestWholeScaleCentred) {
  const struct {
    int32_t out_w, out_h;
    int32_t x, y, scale;
  } cases[] = {
      {256, 256, 0, 0, 1},       // the plain window
      {768, 768, 0, 0, 3},       // --scale 3
      {2048, 2048, 0, 0, 8},     // --scale 8
      {1024, 768, 128, 0, 3},    // fullscreen, wider than high
      {1280, 1024, 128, 0, 4},
      {1920, 1080, 448, 28, 4},
      {768, 1024, 0, 128, 3},    // higher than wide
      {767, 767, 127, 127, 2},   // one short of a scale: the next one down; halves round down
      {300, 257, 22, 0, 1},
      {200, 200, -28, -28, 1},   // too small: scale 1, centred, cut on every side
      {0, 0, -128, -128, 1},     // a window not yet shown
  };
  for (const auto& c : cases) {
    const Viewport v = viewport_fit(c.out_w, c.out_h, 256, 256);
    EXPECT_EQ(v.x, c.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.y, c.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(v.scale, c.scale) << c.out_w << "x" << c.out_h;
  }
}

TEST(Viewport, WindowPixelsMapToThePicturePixelUnderThem) {
  const Viewport plain{0, 0, 1}, scaled{0, 0, 3}, full{128, 0, 3};
  const struct {
    Viewport v;
    int32_t wx, wy, px, py;
  } cases[] = {
      {plain, 0, 0, 0, 0},
      {plain, 255, 255, 255, 255},
      {plain, -1, 256, -1, 256},
      {scaled, 2, 2, 0, 0},
      {scaled, 3, 5, 1, 1},
      {scaled, 767, 767, 255, 255},
      {scaled, 768, 0, 256, 0},
      {scaled, -1, -3, -1, -1},  // just outside is outside, not pixel 0
      {scaled, -4, 0, -2, 0},
      {full, 128, 0, 0, 0},
      {full, 127, 0, -1, 0},     // the black bar on the left
      {full, 128 + 3 * 60 + 2, 3 * 50, 60, 50},
      {full, 895, 767, 255, 255},
      {full, 896, 0, 256, 0},    // the bar on the right
      {full, 0, 0, -43, 0},
  };
  for (const auto& c : cases) {
    int32_t px = 0, py = 0;
    viewport_to_picture(c.v, c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy << " at scale " << c.v.scale;
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy << " at scale " << c.v.scale;
  }
}
