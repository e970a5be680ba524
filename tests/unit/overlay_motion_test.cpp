// The moving parts of the scroll overlay: wave cursor, wobble, raster bars.
#include <gtest/gtest.h>

#include "overlay/cursorx.hpp"
#include "overlay/disty.hpp"
#include "overlay/raster.hpp"
#include "raster/numeric.hpp"

// An advance adds speed to start, wraps it into 0 to length - 1 and stores it; the value returned
// is that start plus offset, wrapped again. 1000 + 25 = 1025 gives 1, and 10 - 25 = -15 gives
// 1009. A speed of 2051 passes the length twice and leaves 3.
TEST(CursorX, AdvanceWrapsBothWays) {
  struct Case {
    int32_t length, start, speed, offset, want_start, want_value;
  } cases[] = {
      {1024, 1000, 25, 0, 1, 1},
      {1024, 10, -25, 0, 1009, 1009},
      {1024, 0, 25, -30, 25, 1019},  // value wraps to non-negative
      {1024, 0, 2048 + 3, 0, 3, 3},
      {7, 6, 1, 3, 0, 3},
  };
  for (const auto& c : cases) {
    CURSORX w;
    w.length = c.length;
    w.start = c.start;
    w.speed = c.speed;
    w.offset = c.offset;
    EXPECT_EQ(cursorx_advance(&w), c.want_value);
    // The offset affects only the returned value: in the third row start is 25 while 25 - 30 = -5
    // is returned as 1019.
    EXPECT_EQ(w.start, c.want_start);
  }
}

TEST(CursorX, NextAndOffset) {
  auto w = cursorx_new();
  EXPECT_EQ(w->length, 1024);
  EXPECT_EQ(w->offset_step, 2);
  w->start = 1020;
  // The offset grows by the step before the value is read: 1020 + 2 is 1022, then 1020 + 4 = 1024
  // wraps to 0. start itself stays at 1020.
  EXPECT_EQ(cursorx_next(w.get()), 1022);
  EXPECT_EQ(cursorx_next(w.get()), 0);
  // 1020 - 1021 is -1, which wraps to 1023.
  EXPECT_EQ(cursorx_set_offset(w.get(), -1021), 1023);
  w->length = 0;  // refused, nothing changes
  EXPECT_EQ(cursorx_advance(w.get()), 0);
  EXPECT_EQ(w->start, 1020);
  EXPECT_EQ(cursorx_next(nullptr), 0);
}

TEST(Disty, ColumnsRideTheWaveAndWrap) {
  auto src = img_new();
  img_resize(src.get(), 3, 20);
  img_fill(src.get(), 0xFFFFFF);
  src->pixels[1] = 0;  // column 1, row 0: left out
  auto dst = img_new();
  img_resize(dst.get(), 2, 32);
  auto d = disty_new();
  EXPECT_EQ(d->amplitude, 16);
  EXPECT_EQ(d->wave.offset_step, 16);
  d->source = src.get();
  d->amplitude = 64;
  d->wave.offset_step = 3;
  d->y = 40;
  d->wave.start = 509;  // column 0 takes phase 512, column 1 phase 515
  disty_draw(d.get(), dst.get());
  // Three source columns took three steps of 3, so the wave moves on even for the column that has
  // no place in the target.
  EXPECT_EQ(d->wave.offset, 9);
  // Phase 512 is 0: column 0 starts at row 40, that is row 8.
  EXPECT_EQ(img_get(dst.get(), 0, 7), 0u);
  EXPECT_EQ(img_get(dst.get(), 0, 8), 0xFFFFFFu);
  EXPECT_EQ(img_get(dst.get(), 0, 27), 0xFFFFFFu);
  EXPECT_EQ(img_get(dst.get(), 0, 28), 0u);
  // The right shift rounds down, so a slightly negative sine gives -1, not 0. Column 1 thus starts
  // at row 39, which wraps to 7.
  const int32_t shift1 = (sine_table[515] * 64) >> 16;
  EXPECT_EQ(shift1, -1);
  EXPECT_EQ(img_get(dst.get(), 1, 7), 0u);  // its zero top pixel was skipped
  EXPECT_EQ(img_get(dst.get(), 1, 8), 0xFFFFFFu);
  // Column 2 maps outside the target: nothing, no harm.
  disty_advance(d.get());
  EXPECT_EQ(d->wave.start, 510);
}

TEST(Raster, AdvanceAndPaint) {
  auto r = raster_new();
  EXPECT_GE(r->speed, 65536);
  EXPECT_LT(r->speed, 65536 + 32768);
  raster_set_count(r.get(), 4);
  r->colours = {10, 11, 12, 13};
  r->speed = 65536;
  raster_advance(r.get());
  // Positions have 16 fraction bits, so 65536 is one whole colour and the row begins at 11.
  EXPECT_EQ(r->position, 65536);
  auto im = img_new();
  img_resize(im.get(), 6, 2);
  raster_draw_columns(r.get(), im.get());
  const std::vector<uint32_t> row = {11, 12, 13, 10, 11, 12};
  EXPECT_EQ(std::vector<uint32_t>(im->pixels.begin(), im->pixels.begin() + 6), row);
  EXPECT_EQ(std::vector<uint32_t>(im->pixels.begin() + 6, im->pixels.end()), row);

  r->position = 0;
  r->speed = -262144;
  raster_advance(r.get());
  EXPECT_EQ(r->position, 262144);  // exactly the limit
  raster_draw_columns(r.get(), im.get());
  // Position 262144 is index 4 of 4 colours, so drawing must wrap it to colour 0.
  EXPECT_EQ(im->pixels[0], 10u);

  raster_set_count(r.get(), 1536);
  r->speed = -131072;
  raster_advance(r.get());
  // Counted back from the new limit, not from 262144: setting the count restarts the position.
  EXPECT_EQ(r->position, 1536 * 65536 - 131072);
  EXPECT_EQ(r->position >> 16, 1534);

  raster_set_count(r.get(), 0);
  raster_set_count(r.get(), -3);
  // Counts of zero or less leave both the count and the colours as they were.
  EXPECT_EQ(r->count, 1536);
  EXPECT_EQ(r->colours.size(), 1536u);
}
