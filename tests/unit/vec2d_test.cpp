#include "vector/vec2d.hpp"

#include <gtest/gtest.h>

#include <climits>

TEST(Vec2d, Rotation) {
  struct Case {
    int32_t x, y, angle, want_x, want_y;
  } cases[] = {
      {16, 0, 0, 16, 0},
      {16, 0, 1024, 15, 0},  // a full turn is not 0: the peak 32766 pulls it in
      {-16, 0, 1024, -16, 0},  // and the shift rounds down, so -16 stays
      {10, 0, 256, 0, 9},     // clockwise on the screen: +x turns to +y
      {0, 10, 256, -10, 0},
      {10, 0, -256, 0, -10},
      {10, 0, 512, -10, 0},
      {10, 0, 256 + 1024 * 3, 0, 9},  // only the low ten bits count
  };
  for (const auto& c : cases) {
    VEC2D p{c.x, c.y, 0x123456};
    vec2d_rotate(&p, c.angle);
    EXPECT_EQ(p.x, c.want_x) << c.x << "," << c.y << " by " << c.angle;
    EXPECT_EQ(p.y, c.want_y) << c.x << "," << c.y << " by " << c.angle;
    EXPECT_EQ(p.colour, 0x123456u);
  }
}

TEST(Vec2d, Arithmetic) {
  auto p = vec2d_new();
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->colour, 0xFFFFFFu);

  VEC2D delta{3, -4, 7};
  VEC2D point{10, 20, 9};
  vec2d_add(&delta, &point);
  EXPECT_EQ(point.x, 13);
  EXPECT_EQ(point.y, 16);
  EXPECT_EQ(point.colour, 9u);
  EXPECT_EQ(delta.x, 3);  // the delta never moves
  EXPECT_EQ(delta.y, -4);
  vec2d_sub(&point, &delta);
  EXPECT_EQ(point.x, 10);
  EXPECT_EQ(point.y, 20);
  vec2d_scale(&point, -3);
  EXPECT_EQ(point.x, -30);
  EXPECT_EQ(point.y, -60);
  VEC2D factors{2, 0, 0};
  vec2d_mul(&point, &factors);
  EXPECT_EQ(point.x, -60);
  EXPECT_EQ(point.y, 0);

  VEC2D copy;
  vec2d_copy(&delta, &copy);
  EXPECT_EQ(copy.x, 3);
  EXPECT_EQ(copy.y, -4);
  EXPECT_EQ(copy.colour, 7u);

  VEC2D a{3, 4, 0};
  EXPECT_EQ(vec2d_length2(&a), 25);
  EXPECT_EQ(vec2d_length2(nullptr), -1);
  // 32-bit products wrap instead of overflowing.
  VEC2D big{65536, INT32_MAX, 0};
  EXPECT_EQ(vec2d_length2(&big), 1);
  vec2d_scale(&big, 2);
  EXPECT_EQ(big.x, 131072);
  EXPECT_EQ(big.y, -2);
  vec2d_rotate(&big, 100);

  // Missing records change nothing.
  vec2d_add(nullptr, &a);
  vec2d_add(&a, nullptr);
  vec2d_rotate(nullptr, 3);
  vec2d_copy(&a, nullptr);
  EXPECT_EQ(a.x, 3);
  vec2d_free(p);
  EXPECT_EQ(p, nullptr);
  vec2d_free(p);
}
