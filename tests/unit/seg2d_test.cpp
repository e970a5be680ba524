/*
 * Checks a coloured 2D segment: drawing with clipping to the image, copying, and moving its two
 * end points. The transform test chains copy, multiply, translate and rotate on one segment, so
 * each step's expected numbers build on the one before.
 */
#include "vector/seg2d.hpp"

#include <gtest/gtest.h>

#include "tests/unit/lit_pixels.hpp"

TEST(Seg2d, NewSegmentDrawsItsTwoEnds) {
  auto s = seg2d_new();
  auto im = blank_image(4, 4);
  seg2d_draw(s.get(), im.get());
  EXPECT_EQ(lit_pixels(*im), (PixelSet{{0, 0}, {1, 1}}));
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0xFFFFFF}));
  seg2d_draw(s.get(), nullptr);
  seg2d_draw(nullptr, im.get());
  seg2d_free(s);
  EXPECT_EQ(s, nullptr);
}

TEST(Seg2d, DrawsInStartColourClipped) {
  auto s = seg2d_new();
  *s->start = {-5, 2, 0xFF0000};
  *s->end = {10, 2, 0x0000FF};
  auto im = blank_image(4, 4);
  seg2d_draw(s.get(), im.get());
  // Of x from -5 to 10 only 0 to 3 lie in the image, and the end's colour is not used.
  EXPECT_EQ(lit_pixels(*im), (PixelSet{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0xFF0000}));
}

TEST(Seg2d, TransformsBothPoints) {
  auto src = seg2d_new();
  *src->start = {1, 2, 5};
  *src->end = {3, -4, 6};
  auto dst = seg2d_new();
  VEC2D* kept_start = dst->start.get();
  seg2d_copy(src.get(), dst.get());
  EXPECT_EQ(dst->start.get(), kept_start);  // values copied, records kept
  EXPECT_EQ(dst->start->colour, 5u);
  EXPECT_EQ(dst->end->colour, 6u);

  VEC2D f{2, 3, 0};
  // Multiplying comes first: (1, 2) becomes (2, 6) and then (4, 9); (3, -4) becomes (6, -12) and
  // then (8, -9).
  seg2d_mul(dst.get(), &f);
  seg2d_translate(dst.get(), &f);
  EXPECT_EQ(dst->start->x, 4);
  EXPECT_EQ(dst->start->y, 9);
  EXPECT_EQ(dst->end->x, 8);
  EXPECT_EQ(dst->end->y, -9);
  // About the origin, not the middle: (4, 9) -> (-9, 4), (8, -9) -> (9, 8)
  // less the rounding of the 32766 peak.
  seg2d_rotate(dst.get(), 256);
  // Results just short of whole numbers round toward minus infinity, so -9 stays -9 while 4 drops
  // to 3.
  EXPECT_EQ(dst->start->x, -9);
  EXPECT_EQ(dst->start->y, 3);
  EXPECT_EQ(dst->end->x, 8);
  EXPECT_EQ(dst->end->y, 7);
  EXPECT_EQ(src->start->x, 1);  // the source is untouched
}
