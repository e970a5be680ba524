/*
 * Checks circle outlines, discs, copying and overlap against hand-written pixel sets. Drawing
 * cases go through drawn, which puts one circle on a fresh black 20 x 20 image and returns its lit
 * pixels as a set, so drawing order and repeated pixels do not matter. Overlap cases compare plain
 * numbers and need no image.
 */
#include "vector/circle.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "tests/unit/lit_pixels.hpp"

namespace {
PixelSet around(int32_t cx, int32_t cy, PixelSet offsets) {
  PixelSet out;
  for (auto [dx, dy] : offsets) out.insert({cx + dx, cy + dy});
  return out;
}

// The image spans 0 to 19 on both axes, so expected sets hold only what is left after clipping:
// centre (10, 22) with radius 3 keeps just its top row, y = 19.
PixelSet drawn(int32_t cx, int32_t cy, int32_t radius, bool fill) {
  auto c = circle_new();
  *c->centre = {cx, cy, 0};
  c->radius = radius;
  auto im = blank_image(20, 20);
  (fill ? circle_fill : circle_draw)(c.get(), im.get());
  return lit_pixels(*im);
}
}  // namespace

TEST(Circle, Outlines) {
  const PixelSet r3 = {{0, -3}, {0, 3}, {-3, 0}, {3, 0},  {1, -3},  {-1, -3}, {1, 3},  {-1, 3},
                       {3, 1},  {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2},  {-2, 2}, {-2, -2}};
  struct Case {
    int32_t cx, cy, radius;
    PixelSet want;
  } cases[] = {
      {10, 10, 0, {{10, 10}}},
      {10, 10, 1, around(10, 10, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}})},
      {10, 10, 2,
       around(10, 10, {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2},
                       {2, 1}, {2, -1}, {-2, 1}, {-2, -1}})},
      {10, 10, 3, around(10, 10, r3)},
      {10, 10, -3, around(10, 10, r3)},
      {-3, 10, 3, {{0, 9}, {0, 10}, {0, 11}}},  // touches column 0
      {-4, 10, 3, {}},                          // wholly outside
      {10, 23, 3, {}},
      {10, 22, 3, {{9, 19}, {10, 19}, {11, 19}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(c.cx, c.cy, c.radius, false), c.want) << c.cx << "," << c.cy << " r" << c.radius;
  }
}

TEST(Circle, Discs) {
  EXPECT_EQ(drawn(10, 10, 0, true), (PixelSet{{10, 10}}));
  PixelSet r2;
  // The bound is 8, not radius squared: (1, 2) has 5 > 4 yet lies on the radius 2 outline. Only
  // the four corners, at exactly 8, drop out of the 25 places, leaving 21.
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx)
      if (dx * dx + dy * dy < 8) r2.insert({10 + dx, 10 + dy});
  EXPECT_EQ(r2.size(), 21u);
  EXPECT_EQ(drawn(10, 10, 2, true), r2);
  EXPECT_EQ(drawn(10, 10, -2, true), r2);
  // A large disc is solid inside and its rim is the outline.
  const PixelSet disc = drawn(9, 9, 7, true), ring = drawn(9, 9, 7, false);
  for (auto p : ring) EXPECT_TRUE(disc.count(p));
  EXPECT_TRUE(disc.count({9, 9}) && disc.count({4, 4}) && !disc.count({3, 3}));
  // Clipped at every edge without a fault.
  EXPECT_FALSE(drawn(0, 0, 30, true).empty());
  // Here cx - 5 and cy + 5 do not fit in int32_t, so bounds worked out in 32 bits would overflow.
  EXPECT_TRUE(drawn(INT32_MIN, INT32_MAX, 5, true).empty());
}

TEST(Circle, ColourCopyAndMissing) {
  auto c = circle_new();
  EXPECT_EQ(c->radius, 1);
  EXPECT_EQ(c->colour, 0xFFFFFFu);
  *c->centre = {2, 2, 0x111111};
  c->colour = 0xABCDEF;
  c->radius = 2;
  auto im = blank_image(5, 5);
  circle_draw(c.get(), im.get());
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0xABCDEF}));
  // Wiped so that the next check sees only what circle_fill drew, not the outline left from
  // before.
  img_fill(im.get(), 0);
  circle_fill(c.get(), im.get());
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0xABCDEF}));

  auto d = circle_new();
  // The copy must write into the centre that d already owns; a pointer to it taken earlier stays
  // good.
  VEC2D* kept = d->centre.get();
  circle_copy(c.get(), d.get());
  EXPECT_EQ(d->centre.get(), kept);
  EXPECT_EQ(d->centre->x, 2);
  EXPECT_EQ(d->centre->colour, 0x111111u);
  EXPECT_EQ(d->radius, 2);
  EXPECT_EQ(d->colour, 0xABCDEFu);

  circle_draw(nullptr, im.get());
  circle_fill(c.get(), nullptr);
  circle_copy(nullptr, d.get());
  d->centre.reset();
  circle_draw(d.get(), im.get());
  EXPECT_FALSE(circle_overlaps(c.get(), d.get()));
  EXPECT_FALSE(circle_overlaps(nullptr, c.get()));
}

// Circles overlap when (ar + br) squared is at least the squared distance of the centres. In the
// extreme rows the x distance is 2^32 - 1 against a radius sum of 2^32 - 2, so they just miss;
// with both axes that far apart the squared distance does not even fit in 64 bits.
TEST(Circle, Overlaps) {
  struct Case {
    int32_t ax, ay, ar, bx, by, br;
    bool want;
  } cases[] = {
      {0, 0, 2, 5, 0, 3, true},  // touching: 25 >= 25
      {0, 0, 2, 5, 0, 2, false},
      {0, 0, 3, 3, 4, 2, true},
      {0, 0, 3, 3, 4, 1, false},
      {0, 0, -2, 5, 0, 3, false},  // the signed radius counts
      {0, 0, -9, 5, 0, 3, true},   // (-6)^2 = 36 >= 25
      {INT32_MIN, 0, INT32_MAX, INT32_MAX, 0, INT32_MAX, false},  // no overflow
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, false},
      {0, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, true},
  };
  for (const auto& c : cases) {
    CIRCLE a, b;
    *a.centre = {c.ax, c.ay, 0};
    *b.centre = {c.bx, c.by, 0};
    a.radius = c.ar;
    b.radius = c.br;
    EXPECT_EQ(circle_overlaps(&a, &b), c.want) << c.ar << " " << c.br;
    EXPECT_EQ(circle_overlaps(&b, &a), c.want);
  }
  CIRCLE self;
  EXPECT_TRUE(circle_overlaps(&self, &self));
}
