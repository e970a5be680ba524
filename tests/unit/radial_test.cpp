// Fans of rays: creation draws, spacing, turning and the length of a ray.
#include <gtest/gtest.h>

#include "effects/radial.hpp"
#include "lit_pixels.hpp"
#include "raster/numeric.hpp"

// Seeds twice with 777, once to see the coming draws and once to let radial_new take the same
// ones, so fields filled in another order fail.
TEST(Radial, NewDrawsSpeedThenLengthThenColour) {
  rand15_seed(777);
  const int32_t r1 = rand15(), r2 = rand15(), r3 = rand15();
  rand15_seed(777);
  auto fan = radial_new();
  EXPECT_EQ(fan->speed, (r1 & 0x7FFFF) + 0x8000);
  EXPECT_EQ(fan->length, r2 % 128 + 32);
  EXPECT_EQ(fan->color, (uint32_t(r3) & 0x7F7F7F) + 0x808080);
  EXPECT_EQ(fan->count, 16);
  EXPECT_EQ(fan->spacing, 4194304);
  EXPECT_EQ(fan->x, 128);
  EXPECT_EQ(fan->y, 128);
  // Kept before the reseed overwrites it. It must equal the state after exactly three draws, which
  // catches a fourth draw that no field would show.
  const uint32_t after = rand15_state();
  rand15_seed(777);
  for (int i = 0; i < 3; ++i) rand15();
  EXPECT_EQ(after, rand15_state());
}

TEST(Radial, CountSetsTheSpacingAndRefusesNonPositive) {
  auto fan = radial_new();
  const struct {
    int32_t count, want_count, want_spacing;
  } cases[] = {{16, 16, 4194304}, {10, 10, 6710886}, {17, 17, 3947580}, {0, 17, 3947580}, {-4, 17, 3947580}};
  for (auto c : cases) {
    radial_set_count(fan.get(), c.count);
    EXPECT_EQ(fan->count, c.want_count) << c.count;
    EXPECT_EQ(fan->spacing, c.want_spacing) << c.count;
  }
}

TEST(Radial, AdvanceKeepsTheAngleInOneTurnBothWays) {
  auto fan = radial_new();
  for (int32_t speed : {-728963, 355154, -65536, 0x10FFFF}) {
    fan->angle = 0;
    fan->speed = speed;
    int64_t expected = 0;
    for (int i = 0; i < 500; ++i) {
      radial_advance(fan.get());
      // % keeps the sign of its left side, so a turn is added before the second %: at speed -65536
      // the first step gives 67043328.
      expected = ((expected + speed) % 67108864 + 67108864) % 67108864;
      ASSERT_EQ(fan->angle, expected) << speed << " step " << i;
    }
  }
}

TEST(Radial, RayOfLength100AtAngle0EndsAtRowY99) {
  // The table's peak is 32766, so the ray stops one short of its length.
  // A backdrop shows every pixel the ray writes, the dissolving 0s too.
  constexpr uint32_t backdrop = 0x123456;
  auto im = blank_image(256, 256);
  img_fill(im.get(), backdrop);
  auto fan = radial_new();
  fan->image = im.get();
  // One ray only, since others would write outside column 128.
  radial_set_count(fan.get(), 1);
  fan->x = 128;
  fan->y = 100;
  fan->length = 100;
  fan->color = 0xFFFF00;
  radial_draw(fan.get());
  int written = 0, dots = 0;
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      const uint32_t p = im->pixels[size_t(y * 256 + x)];
      if (p == backdrop) continue;
      EXPECT_EQ(x, 128);
      EXPECT_GE(y, 100);
      EXPECT_LE(y, 199);
      EXPECT_TRUE(p == 0xFFFF00 || p == 0) << y;
      ++written;
      dots += p == 0;
    }
  // Rows 100 to 199, both included; a dot counts as written, so a row left in the backdrop's
  // colour fails here.
  EXPECT_EQ(written, 100);
  EXPECT_GT(dots, 0);  // the far end breaks into dots
  EXPECT_EQ(im->pixels[100 * 256 + 128], 0xFFFF00u);
}

TEST(Radial, MissingRecordOrImageReportsAndDrawsNothing) {
  radial_report_on = true;
  testing::internal::CaptureStdout();
  radial_draw(nullptr);
  auto fan = radial_new();
  // A new fan has no image yet, which is reported like a missing fan.
  radial_draw(fan.get());
  radial_advance(nullptr);
  radial_set_count(nullptr, 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "LRADIAL error\nLRADIAL error\nLRADIAL error\nLRADIAL error\n");
  radial_report_on = false;
}
