// Frame finishing: which picture is presented for each effect switch.
#include <gtest/gtest.h>

#include "raster/imgfx.hpp"
#include "show_harness.hpp"

namespace {
// Keeps a copy of the latest frame only, since each call overwrites the one before.
struct Presented : CaptureSink {
  std::vector<uint32_t> last;
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override {
    last.assign(pixels, pixels + size_t(w) * h);
  }
};

std::unique_ptr<Image> screen_sized() {
  auto im = img_new();
  img_resize(im.get(), screen_width, screen_height);
  return im;
}

// A fresh headless show with just what the frame finishing uses.
bool finishing_show(Presented& sink) {
  // An exit request from the show surfaces as a ShowExit exception in the test instead of ending
  // the test process.
  sys_set_exit_hook([](int status) { throw ShowExit{status}; });
  show_reset();
  windpy_reset();
  if (!sys_start(headless_options(-1))) return false;
  sys_add_sink(&sink);
  Show& s = g_show;
  s.display = windpy_new();
  s.screen = screen_sized();
  s.work_a = screen_sized();
  s.work_b = screen_sized();
  return true;
}
}  // namespace

TEST(ShowFinish, GlareThenBlurOnCopiesOnly) {
  struct Case {
    uint8_t glare, blur;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const auto& c : cases) {
    Presented sink;
    ASSERT_TRUE(finishing_show(sink));
    Show& s = g_show;
    uint32_t seed = 12345;
    for (uint32_t& p : s.screen->pixels) {
      // The seed restarts at 12345 for each case, so all four switch settings finish the same
      // picture; the shift drops the generator's weak low bits and the mask keeps 24 bits of
      // colour.
      seed = seed * 1664525u + 1013904223u;
      p = (seed >> 8) & 0xFFFFFF;
    }
    const std::vector<uint32_t> drawn = s.screen->pixels;
    s.glare_on = c.glare;
    s.blur_on = c.blur;
    s.background_mode = 3;
    s.fade_on = 0;  // keeps the screen as drawn
    show_finish_frame();

    auto want = screen_sized(), glared = screen_sized();
    want->pixels = drawn;
    // The expected picture is built from the saved copy in the order glare, then blur: with both
    // on, the blur reads the glared pixels, so swapped effects would show up as a mismatch.
    if (c.glare) {
      img_glare_h(want.get(), glared.get(), 3);
      want->pixels = glared->pixels;
    }
    if (c.blur) {
      auto blurred = screen_sized();
      img_blur_h(want.get(), blurred.get());
      want->pixels = blurred->pixels;
    }
    EXPECT_EQ(sink.last, want->pixels) << "glare " << int(c.glare) << " blur " << int(c.blur);
    EXPECT_EQ(s.screen->pixels, drawn) << "the screen itself never gets the effects";
    // The sink is local to this pass, so the reset comes before it goes out of scope.
    sys_reset();
  }
  show_reset();
  windpy_reset();
}

TEST(ShowFinish, BackgroundModesPrepareTheNextFrame) {
  struct Case {
    uint8_t mode, fade_on;
    uint32_t backdrop, drawn, want;
  } cases[] = {
      {0, 1, 0x123456, 0x808080, 0x000000}, {1, 0, 0, 0x808080, 0xFFFFFF},
      {2, 0, 0x00A0FF, 0x808080, 0x00A0FF}, {2, 0, 0, 0x808080, 0x000000},  // like mode 0
      {3, 1, 0, 0x804010, 0x703000},        {3, 0, 0, 0x804010, 0x804010},
  };
  for (const auto& c : cases) {
    Presented sink;
    ASSERT_TRUE(finishing_show(sink));
    Show& s = g_show;
    img_fill(s.screen.get(), c.drawn);
    s.background_mode = c.mode;
    s.fade_on = c.fade_on;
    // Taken off each channel in mode 3 with the fade on: 0x804010 becomes 0x703000, the lowest
    // channel just reaching zero.
    s.fade_colour = 0x101010;
    s.backdrop_colour = c.backdrop;
    show_finish_frame();
    // The sink still sees the drawn colour, while the screen afterwards holds the next frame's
    // starting picture.
    EXPECT_EQ(sink.last[0], c.drawn) << "mode " << int(c.mode);
    EXPECT_EQ(s.screen->pixels.front(), c.want) << "mode " << int(c.mode);
    EXPECT_EQ(s.screen->pixels.back(), c.want) << "mode " << int(c.mode);
    sys_reset();
  }
  show_reset();
  windpy_reset();
}
