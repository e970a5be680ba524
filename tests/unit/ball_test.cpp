#include "effects/ball.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <string>

#include "raster/numeric.hpp"
#include "tests/unit/image_fixtures.hpp"
#include "tests/unit/lit_pixels.hpp"

namespace {
// The draw as written out point by point: what every faster draw must match.
// Shades are exact (no overflow for any light or radius); a grey above 255
// spills into the neighbouring channels as a 32-bit word.
std::string reference_draw(const Ball& b) {
  auto tab = [](int32_t k) { return int64_t{sine_table[size_t(k & sine_mask)]}; };
  int64_t lo = INT64_MAX, hi = INT64_MIN, d = 0;
  for (int32_t i = 0; i < 512; ++i) {
    const int64_t s = (tab(i) * b.radius) >> 15;
    const int64_t h = (tab(i + 256) * b.radius) >> 15;
    for (int32_t j = 0; j < 512; ++j) {
      const int64_t px = (tab(j + 256) * s) >> 15;
      const int64_t pz = (tab(j) * s) >> 15;
      d = int64_t((__int128{px} * b.light_x + __int128{h} * b.light_y + __int128{pz} * b.light_z) / 9);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
      const uint32_t v = uint32_t(d >= 0 ? d : -d);
      const uint32_t g = v << 16 | v << 8 | v;
      const uint32_t c = d >= 0 ? rgb_add(uint32_t(b.color), g) : rgb_sub(uint32_t(b.color), g);
      const int64_t x = b.x + px, y = b.y + h;
      if (x >= 0 && y >= 0 && x < b.image->width && y < b.image->height)
        b.image->pixels[size_t(x + y * b.image->width)] = c;
    }
  }
  if (d > 255 || d < -255) {
    char text[64];
    std::snprintf(text, sizeof text, "min=%" PRId64 " max=%" PRId64, lo, hi);
    return text;
  }
  return "";
}

Ball ball_at(Image* im, int32_t x, int32_t y, int32_t radius, int32_t color, int32_t lx = 0,
             int32_t ly = 0, int32_t lz = 0) {
  Ball b;
  b.x = x;
  b.y = y;
  b.radius = radius;
  b.color = color;
  b.image = im;
  b.light_x = lx;
  b.light_y = ly;
  b.light_z = lz;
  return b;
}

std::string draw_capturing(const Ball& b) {
  testing::internal::CaptureStdout();
  ball_draw(&b);
  return testing::internal::GetCapturedStdout();
}

// Draws the ball with ball_draw into one copy of `start` and with the
// reference into another; the pictures and the printed text must agree.
void expect_same_as_reference(Ball b, const Image& start, const std::string& label) {
  Image fast = start, slow = start;
  b.image = &fast;
  const std::string fast_text = draw_capturing(b);
  b.image = &slow;
  const std::string slow_text = reference_draw(b);
  EXPECT_EQ(fast_text, slow_text) << label;
  ASSERT_TRUE(fast.pixels == slow.pixels) << label;
}

std::unique_ptr<Image> noise_image(int32_t w, int32_t h) {
  auto im = make(w, h);
  for (size_t i = 0; i < im->pixels.size(); ++i) im->pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  return im;
}

uint32_t shaded(uint32_t base, int32_t d) {
  const uint32_t v = uint32_t(d >= 0 ? d : -d), g = v << 16 | v << 8 | v;
  return d >= 0 ? rgb_add(base, g) : rgb_sub(base, g);
}
}  // namespace

TEST(Ball, NewDrawsTwelveRand15InFieldOrder) {
  rand15_seed(777);
  int32_t v[6];
  for (int32_t& w : v) {
    const int32_t high = rand15();
    w = high << 15 | rand15();
  }
  const uint32_t after = rand15_state();
  rand15_seed(777);
  auto b = ball_new();
  ASSERT_TRUE(b);
  EXPECT_EQ(rand15_state(), after);
  EXPECT_EQ(b->x, v[0] % 256);
  EXPECT_EQ(b->y, v[1] % 256);
  EXPECT_EQ(b->z, v[2] % 256);
  EXPECT_EQ(b->radius, v[3] % 256);
  EXPECT_EQ(b->color, v[4]);
  EXPECT_EQ(b->reserved4, v[5]);
  EXPECT_EQ(b->reserved1, 256);
  EXPECT_EQ(b->reserved2, 256);
  EXPECT_EQ(b->reserved3, 256);
  EXPECT_EQ(b->image, nullptr);
  EXPECT_EQ(b->reserved5, 0);
  EXPECT_EQ(b->light_x, 0);
  EXPECT_EQ(b->light_y, 0);
  EXPECT_EQ(b->light_z, 0);
  ball_free(b);
  EXPECT_EQ(b, nullptr);
}

TEST(Ball, NoLightGivesAFlatDiscInTheBaseColour) {
  auto im = make(64, 64);
  const int32_t r = 20;
  // The top byte of the colour never reaches the image.
  Ball b = ball_at(im.get(), 30, 30, r, int32_t(0x7F123456));
  ball_draw(&b);
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0x123456}));
  for (auto [x, y] : lit_pixels(*im)) {
    EXPECT_GE(x - 30, -r);
    EXPECT_LT(x - 30, r);
    EXPECT_GE(y - 30, -r);
    EXPECT_LT(y - 30, r);
  }
  for (int32_t dy = -r; dy < r; ++dy) {
    for (int32_t dx = -r; dx < r; ++dx) {
      if ((dx + 0.5) * (dx + 0.5) + (dy + 0.5) * (dy + 0.5) <= (r - 1) * (r - 1)) {
        EXPECT_NE(im->pixels[size_t(30 + dx + (30 + dy) * 64)], 0u) << dx << "," << dy;
      }
    }
  }
}

TEST(Ball, LightFromBelowShadesByRow) {
  // With light (0, 10, 0) a point's shade is 10 h / 9 for its row offset h:
  // brighter below the centre, darker above, brightest on the bottom row.
  auto im = make(100, 100);
  const uint32_t base = 0x606060;
  Ball b = ball_at(im.get(), 50, 50, 40, int32_t(base), 0, 10, 0);
  ball_draw(&b);
  const PixelSet lit = lit_pixels(*im);
  ASSERT_FALSE(lit.empty());
  for (auto [x, y] : lit)
    ASSERT_EQ(im->pixels[size_t(x + y * 100)], shaded(base, (y - 50) * 10 / 9)) << x << "," << y;
  EXPECT_EQ(im->pixels[50 + 89 * 100], 0x8B8B8Bu);  // row offset 39: shade 43
  EXPECT_EQ(im->pixels[50 + 10 * 100], 0x343434u);  // row offset -40: shade -44
}

TEST(Ball, RadiusZeroPlotsOnlyTheCentreInTheBaseColour) {
  auto im = make(9, 9, 0x010101);
  Ball b = ball_at(im.get(), 4, 4, 0, 0x00ABCDEF, 7, -9, 5);
  ball_draw(&b);
  auto want = make(9, 9, 0x010101);
  want->pixels[4 + 4 * 9] = 0xABCDEF;
  EXPECT_TRUE(im->pixels == want->pixels);
}

TEST(Ball, ShadeAbove255SpillsIntoTheNextChannels) {
  // Row offset 32 with light_y 72 gives shade 256: grey(256) is 0x01010100,
  // so red and green gain 1 and blue nothing.
  auto im = make(100, 100);
  Ball b = ball_at(im.get(), 50, 50, 40, 0x101010, 0, 72, 0);
  draw_capturing(b);
  EXPECT_EQ(im->pixels[50 + 82 * 100], 0x111110u);
}

TEST(Ball, DiagnosticOnlyWhenTheLastShadeExceeds255) {
  // The last point is the top of the ball, (0, -radius, 0), so only
  // light_y decides whether the diagnostic is printed.
  struct Case {
    int32_t radius, lx, ly, lz;
    bool printed;
  } cases[] = {
      {127, 10, 10, 10, false},   // the show's range
      {100, 500, 0, -400, false}, // shades far beyond 255, but not the last
      {100, 0, -23, 0, false},    // last shade 255
      {100, 0, -24, 0, true},     // last shade 266
      {100, 3, 30, -2, true},     // last shade -333
      {5, 0, INT32_MAX, 0, true},
  };
  for (const auto& c : cases) {
    auto im = make(256, 256);
    Ball b = ball_at(im.get(), 128, 128, c.radius, 0x404040, c.lx, c.ly, c.lz);
    const std::string text = draw_capturing(b);
    auto again = make(256, 256);
    b.image = again.get();
    EXPECT_EQ(text, reference_draw(b)) << c.radius << " " << c.ly;
    EXPECT_EQ(!text.empty(), c.printed) << c.radius << " " << c.ly;
    EXPECT_EQ(text.find('\n'), std::string::npos);
  }
  auto im = make(256, 256);
  Ball b = ball_at(im.get(), 128, 128, 100, 0x404040, 0, 30, 0);
  EXPECT_EQ(draw_capturing(b), "min=-333 max=330");
}

TEST(Ball, MissingRecordOrImageReportsAndDrawsNothing) {
  ball_report_on = true;
  testing::internal::CaptureStdout();
  ball_draw(nullptr);
  Ball b;
  ball_draw(&b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "BALL3D error\nBALL3D error\n");
  ball_report_on = false;
}

TEST(Ball, SameAsReferenceForEveryShowRadius) {
  auto start = noise_image(256, 256);
  for (int32_t r = 0; r < 128; ++r)
    expect_same_as_reference(ball_at(nullptr, 128, 120, r, 0x3C7F1A, 9 - r % 20, r % 20 - 10, 4),
                             *start, "radius " + std::to_string(r));
}

TEST(Ball, SameAsReferenceWithStrongLights) {
  // Shade numerators past 16 and 32 bits, rows where only some shades pass
  // 255, and light components at the ends of their range.
  struct Case {
    int32_t radius, lx, ly, lz;
  } cases[] = {
      {100, 1000, 0, 0},  {100, 0, -700, 0},  {127, 0, 0, 600},        {127, 258, 0, 0},
      {90, 300, 300, 300}, {60, 2303, -2303, 9}, {127, 40, -40, 40},    {127, 5000000, 0, 1},
      {127, INT32_MAX, 1, 1}, {64, INT32_MIN, INT32_MIN, INT32_MIN},
  };
  auto start = noise_image(256, 256);
  for (const auto& c : cases)
    expect_same_as_reference(ball_at(nullptr, 120, 130, c.radius, 0x20C040, c.lx, c.ly, c.lz), *start,
                             "light " + std::to_string(c.lx) + "," + std::to_string(c.ly) + "," +
                                 std::to_string(c.lz));
}

TEST(Ball, SameAsReferenceOverRandomCases) {
  // Lights and radii beyond the show's, centres off the image and images of
  // odd sizes included.
  Random rnd;
  auto pick = [&](int32_t n) { return int32_t(random_next(&rnd) % uint32_t(n)); };
  const int32_t odd_lights[] = {-1000, 255, 2303, 100000, INT32_MIN, INT32_MAX};
  const int32_t odd_radii[] = {-1, -50, -128, 128, 129, 200, 1000, 70000, INT32_MAX, INT32_MIN};
  for (int n = 0; n < 120; ++n) {
    const int32_t w = n % 3 ? 256 : 1 + pick(300), h = n % 3 ? 256 : 1 + pick(300);
    auto start = noise_image(w, h);
    auto light = [&] { return pick(8) ? pick(20) - 10 : odd_lights[pick(6)]; };
    const int32_t radius = pick(6) ? pick(128) : odd_radii[pick(10)];
    const int32_t lx = light(), ly = light(), lz = light();
    Ball b = ball_at(nullptr, pick(400) - 72, pick(400) - 72, radius, int32_t(random_next(&rnd) << 8), lx, ly,
                     lz);
    expect_same_as_reference(b, *start,
                             "case " + std::to_string(n) + " r=" + std::to_string(radius) + " l=" +
                                 std::to_string(lx) + "," + std::to_string(ly) + "," + std::to_string(lz));
  }
}

TEST(Ball, SameAsReferenceOverAScene) {
  // The balls of scene three, each drawn over the faded earlier ones.
  rand15_seed(1158689141u);
  auto fast = make(256, 256, uint32_t(random_int30()) & 0x1F1F1F);
  auto slow = make(256, 256);
  img_copy_all(fast.get(), slow.get());
  Ball b = ball_at(nullptr, 0, 0, 0, 0, 10, 10, 10);
  for (int32_t n = 200; n >= 1; --n) {
    b.color = random_int30() & 0x7F7F7F;
    b.x = random_int30() % 256;
    b.y = random_int30() % 256;
    b.radius = (random_int30() % 256) / 2;
    b.image = fast.get();
    EXPECT_EQ(draw_capturing(b), "");
    b.image = slow.get();
    EXPECT_EQ(reference_draw(b), "");
    ASSERT_TRUE(fast->pixels == slow->pixels) << "frame " << n;
    b.light_x = (sine_table[size_t((5 * n) & 1023)] * 10) >> 15;
    b.light_y = (sine_table[size_t((3 * n) & 1023)] * 10) >> 15;
    b.light_z = (sine_table[size_t((7 * n) & 1023)] * 10) >> 15;
    img_sub_color(fast.get(), 0x0C0C0C);
    img_sub_color(slow.get(), 0x0C0C0C);
  }
}
