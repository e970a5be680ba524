// Sine waves with curtains: their draws, point heights, the columns the
// curtain reaches, and the stacked draw against one wave at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/sineline.hpp"
#include "image_fixtures.hpp"
#include "rand_draws.hpp"
#include "raster/numeric.hpp"

namespace {
// Setting the count rerandomizes the wave, so its motion depends on the shared generator's current
// state; only the count, band and colour are fixed here.
std::unique_ptr<SineLine> wave(int32_t points, int32_t top, int32_t height, uint32_t colour) {
  auto w = sineline_new();
  sineline_set_count(w.get(), points);
  w->position.y = top;
  w->size.height = height;
  w->colour = colour;
  return w;
}
}  // namespace

TEST(SineLine, NewDraws36AndSetCountRerandomizes) {
  rand15_seed(5);
  uint32_t before = rand15_state();
  auto w = sineline_new();
  EXPECT_EQ(draws_between(before, rand15_state()), 36);
  EXPECT_EQ(w->point_count, 16);
  EXPECT_EQ(w->colour, 0xFF0000u);
  EXPECT_EQ(w->points.size(), 16u * 8);
  // Values that a new draw must replace: speed2.x is drawn negative, so a 77 left in place would
  // fail the check below.
  w->phase1 = {1, 2};
  w->speed2 = {77, 77};
  before = rand15_state();
  sineline_set_count(w.get(), 256);
  EXPECT_EQ(draws_between(before, rand15_state()), 18);
  EXPECT_EQ(w->points.size(), 256u * 8);
  EXPECT_LT(w->speed2.x, 0);  // the second term runs backwards again
  EXPECT_GE(w->step3.y, 6);
  EXPECT_LE(w->step3.y, 37);
}

TEST(SineLine, AdvanceComputesHeightsInTheBandThenMovesThePhases) {
  auto w = wave(256, 0, 64, 0xFF);
  for (int i = 0; i < 50; ++i) {
    const SinePair p1 = w->phase1, p2 = w->phase2;
    sineline_advance(w.get());
    for (int32_t k = 0; k < 256; ++k) {
      // A band of 64 rows runs from 0 to 63, and the line must stay four rows clear of each end.
      ASSERT_GE(sineline_y(*w, k), 4);
      ASSERT_LE(sineline_y(*w, k), 59);
    }
    EXPECT_EQ(w->phase1.x, (p1.x + w->speed1.x) & 1023);
    // speed2 can be negative, and % then leaves a negative remainder: 3 - 5 gives -2, brought to
    // 1022 by adding 1024. Masking with 1023 gives the same result in two's complement.
    EXPECT_EQ(w->phase2.y, ((p2.y + w->speed2.y) % 1024 + 1024) % 1024);
    EXPECT_EQ(w->amp2.y, 16);
  }
}

TEST(SineLine, CurtainFromEveryColumnDownToTheLastRow) {
  // A band at 192 with height 64 ends on row 255 of a 256-row screen.
  auto im = make(256, 256, 0);
  auto w = wave(256, 192, 64, 0x0000E0);
  sineline_advance(w.get());
  sineline_draw_curtain(w.get(), im.get(), 1);
  for (int32_t x = 0; x < 256; ++x) {
    EXPECT_NE(img_get(im.get(), x, 255), 0u) << x;
    // The heights end at 59, so the line reaches row 251 at most and row 255 shows the curtain
    // alone: 224 * 40 / 256 = 35 = 0x23. A column blended twice would be brighter.
    EXPECT_EQ(img_get(im.get(), x, 255), 0x000023u) << x;  // one blend of 40 / 256 towards 0xE0
    // Nothing above the line through this column and its neighbours.
    int32_t top = sineline_y(*w, x);
    if (x > 0) top = std::min(top, sineline_y(*w, x - 1));
    if (x < 255) top = std::min(top, sineline_y(*w, x + 1));
    for (int32_t y = 0; y < 192 + top; ++y) ASSERT_EQ(img_get(im.get(), x, y), 0u) << x << "," << y;
  }
  EXPECT_EQ(img_get(im.get(), 0, 192 + sineline_y(*w, 0)), 0x0000E0u);  // the line itself
}

TEST(SineLine, StackedDrawEqualsDrawingEachWaveInTurn) {
  struct Case {
    const char* name;
    std::vector<uint32_t> colours;
    int32_t dx;
    int32_t points;
    bool noisy_background;
    int32_t shift;  // moves every band, out of the image too
    int32_t extra = 0;  // added to every band's height: steeper steps
    bool striped = false;  // flat rows, in two colours three rows at a time
  };
  const Case cases[] = {
      {"scene one", std::vector<uint32_t>(16, 0x0040F0), 1, 256, false, 0},
      {"over noise", std::vector<uint32_t>(16, 0x0000E0), 1, 256, true, 0},
      {"mixed colours", {0x0000E0, 0x00E000, 0x0000E0}, 1, 256, true, 0},
      {"colour with a top byte", {0x010000E0, 0x010000E0}, 1, 256, false, 0},
      {"wider spacing", std::vector<uint32_t>(5, 0xFFFFFF), 3, 100, true, 0},
      {"bands above and below", std::vector<uint32_t>(6, 0x804020), 2, 200, true, 120},
      {"bands from above", std::vector<uint32_t>(6, 0x804020), 1, 300, true, -150},
      {"one wave of two points", {0x00FF00}, 7, 2, true, 0},
      {"tall bands, steep steps", std::vector<uint32_t>(4, 0x00E0E0), 1, 256, true, 0, 180},
      {"tall bands over the top", std::vector<uint32_t>(4, 0x00E0E0), 1, 256, true, -100, 180},
      {"bands below the image", std::vector<uint32_t>(3, 0x00E0E0), 1, 256, true, 400},
      // The flat rows' table takes three groups of eight entries, then more.
      {"twenty-two waves", std::vector<uint32_t>(22, 0x0040F0), 1, 256, false, 0},
      {"twenty-three waves", std::vector<uint32_t>(23, 0x0040F0), 1, 256, false, 0},
      {"flat rows of two colours", std::vector<uint32_t>(16, 0x0040F0), 1, 256, false, 0, 0, true},
  };
  rand15_seed(31337);
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<SineLine>> owned;
    std::vector<SineLine*> stack;
    for (size_t i = 0; i < c.colours.size(); ++i) {
      // Each band is four rows taller than the one before, and all end on the same row: without
      // shift or extra, wave 0 covers rows 192 to 255 and wave 15 rows 132 to 255. The counts
      // cycle through points, points - 1 and points - 2, so stacked waves can end in different
      // columns.
      const int32_t h = 4 * int32_t(i) + 64 + c.extra;
      owned.push_back(wave(c.points - int32_t(i % 3), 256 - h + c.shift, h, c.colours[i]));
      stack.push_back(owned.back().get());
    }
    auto one_by_one = make(256, 256, 0x00A0FF), stacked = make(256, 256, 0x00A0FF);
    if (c.noisy_background)
      for (size_t i = 0; i < one_by_one->pixels.size(); ++i)
        one_by_one->pixels[i] = stacked->pixels[i] = uint32_t(i * 2654435761u) & (i % 7 ? 0xFFFFFF : 0xFF0000FF);
    if (c.striped)
      for (size_t i = 0; i < one_by_one->pixels.size(); ++i)
        one_by_one->pixels[i] = stacked->pixels[i] = i / 256 % 6 < 3 ? 0x00A0FFu : 0x203040u;
    for (int frame = 0; frame < 4; ++frame) {
      // One advance serves both draws, which must see the same heights. The images are not cleared
      // between frames, so each frame blends over the pixels of the last.
      for (SineLine* w : stack) sineline_advance(w);
      for (SineLine* w : stack) sineline_draw_curtain(w, one_by_one.get(), c.dx);
      sineline_draw_curtains(stack.data(), stack.size(), stacked.get(), c.dx);
      ASSERT_EQ(one_by_one->pixels, stacked->pixels) << c.name << ", frame " << frame;
    }
  }
}

TEST(SineLine, RefusalsReportAndSkipTheLine) {
  sineline_report_on = true;
  testing::internal::CaptureStdout();
  auto im = make(16, 16, 0);
  SineLine empty;  // no points
  SineLine* lines[] = {&empty, nullptr};
  sineline_draw_curtains(lines, 2, im.get(), 1);
  sineline_set_count(nullptr, 4);
  auto w = sineline_new();
  sineline_set_count(w.get(), 0);
  sineline_draw_curtain(w.get(), nullptr, 1);
  // One report each for the line without points, the null line, the null wave, the count of 0 and
  // the null image.
  std::string five;
  for (int i = 0; i < 5; ++i) five += "SINELINE error\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), five);
  EXPECT_EQ(w->point_count, 16);
  // The flag is global; left on, it would still be set for later tests in the process.
  sineline_report_on = false;
  EXPECT_EQ(im->pixels, make(16, 16, 0)->pixels);
}
