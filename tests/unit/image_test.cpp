#include <gtest/gtest.h>

#include <vector>

#include "image_fixtures.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/numeric.hpp"

TEST(Image, NewAndResize) {
  auto im = img_new();
  EXPECT_EQ(im->width, 16);
  EXPECT_EQ(im->height, 16);
  EXPECT_EQ(im->x, 0);
  EXPECT_EQ(im->y, 0);
  EXPECT_EQ(im->pixels, std::vector<uint32_t>(256, 0));
  img_fill(im.get(), 7);
  img_resize(im.get(), 16, 16);
  EXPECT_EQ(im->pixels, std::vector<uint32_t>(256, 0));
  img_resize(im.get(), 0, 5);  // refused: no pixels, nothing inside
  EXPECT_TRUE(im->pixels.empty());
  EXPECT_EQ(img_get(im.get(), 0, 0), 0u);
  img_put(im.get(), 0, 0, 1);
  img_free(im);
  EXPECT_EQ(im, nullptr);
}

TEST(Image, PutGetClip) {
  auto im = make(4, 3);
  img_put(im.get(), 3, 2, 0xABCDEF);
  img_put(im.get(), 4, 0, 1);
  img_put(im.get(), -1, 0, 1);
  EXPECT_EQ(img_get(im.get(), 3, 2), 0xABCDEFu);
  EXPECT_EQ(img_get(im.get(), -1, 0), 0u);
  EXPECT_EQ(img_get(im.get(), 4, 0), 0u);
  EXPECT_EQ(img_get(nullptr, 0, 0), 0u);
  img_put_add(im.get(), 3, 2, 0x808080);
  EXPECT_EQ(img_get(im.get(), 3, 2), 0xFFFFFFu);
}

TEST(Image, CopyKeyedClipsAndKeys) {
  auto src = make(8, 8);
  for (int i = 0; i < 64; ++i) src->pixels[i] = uint32_t(i);  // pixel 0 is the key
  auto dst = make(8, 8, 0xEEEEEE);
  img_copy_keyed(src.get(), dst.get(), 0, 0, -5, -3, 8, 8);
  EXPECT_EQ(img_get(dst.get(), 0, 0), uint32_t(5 + 3 * 8));
  EXPECT_EQ(img_get(dst.get(), 2, 4), uint32_t(7 + 7 * 8));
  EXPECT_EQ(img_get(dst.get(), 3, 0), 0xEEEEEEu);

  auto d2 = make(4, 4, 0xEEEEEE);
  img_copy_keyed(src.get(), d2.get(), 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(img_get(d2.get(), 0, 0), 0xEEEEEEu);  // source 0 skipped
  EXPECT_EQ(img_get(d2.get(), 1, 0), 1u);         // darkest blue copied
  auto before = d2->pixels;
  img_copy_keyed(src.get(), d2.get(), 0, 0, 4, 0, 3, 3);   // wholly right of the target
  img_copy_keyed(src.get(), d2.get(), 0, 0, -9, 0, 3, 3);  // wholly left
  img_copy_keyed(src.get(), d2.get(), 8, 0, 0, 0, 3, 3);   // outside the source
  EXPECT_EQ(d2->pixels, before);
}

TEST(Image, ColumnWrapped) {
  auto src = make(1, 32);
  for (int i = 0; i < 32; ++i) src->pixels[i] = uint32_t(100 + i);
  src->pixels[5] = 0;
  auto dst = make(2, 32, 9);
  img_copy_column_wrapped(src.get(), dst.get(), 0, 1, 40);
  EXPECT_EQ(img_get(dst.get(), 1, 8), 100u);
  EXPECT_EQ(img_get(dst.get(), 1, 31), 123u);
  EXPECT_EQ(img_get(dst.get(), 1, 0), 124u);
  EXPECT_EQ(img_get(dst.get(), 1, 7), 131u);
  EXPECT_EQ(img_get(dst.get(), 1, 13), 9u);  // zero source pixel skipped
  EXPECT_EQ(img_get(dst.get(), 0, 8), 9u);
  img_copy_column_wrapped(src.get(), dst.get(), 0, 1, -1);
  EXPECT_EQ(img_get(dst.get(), 1, 31), 100u);
  img_copy_column_wrapped(src.get(), dst.get(), 1, 0, 0);  // bad column: refused
}

// Many columns at once match column after column: columns outside either
// image, starts above, inside and below the target, eight columns in a
// row that all fit below their starts and eight where one wraps, and a
// target shorter than the source.
TEST(Image, ColumnsWrappedMatchOneByOne) {
  struct Case {
    int32_t src_col, dst_col, src_h, dst_h;
  };
  const std::vector<int32_t> starts = {-20, -1, 0, 3, 8, 9, 40, 7, 2, 1, 1, 2, 2, 3, 3, 4, 5, 30, 31, 6};
  for (const Case c : {Case{0, 0, 6, 40}, Case{-2, 3, 6, 9}, Case{1, -3, 6, 9}, Case{0, 4, 12, 5}}) {
    auto src = make(24, c.src_h);
    for (size_t i = 0; i < src->pixels.size(); ++i) src->pixels[i] = i % 3 ? uint32_t(i + 1) : 0;
    auto one = make(26, c.dst_h, 5), many = make(26, c.dst_h, 5);
    for (int32_t i = 0; i < int32_t(starts.size()); ++i)
      img_copy_column_wrapped(src.get(), one.get(), c.src_col + i, c.dst_col + i, starts[size_t(i)]);
    img_copy_columns_wrapped(src.get(), many.get(), c.src_col, c.dst_col, starts.data(), int32_t(starts.size()));
    EXPECT_EQ(many->pixels, one->pixels) << c.src_col << " " << c.dst_col << " " << c.dst_h;
  }
}

TEST(Image, ChannelArithmeticAndMask) {
  auto im = make(2, 1, 0x90FF10);
  img_add_color(im.get(), 0x808080);
  EXPECT_EQ(im->pixels[0], 0xFFFF90u);
  img_fill(im.get(), 0x201040);
  img_sub_color(im.get(), 0x302000);
  EXPECT_EQ(im->pixels[1], 0x000040u);
  auto mask = make(2, 1);
  mask->pixels = {0xFFFFFF, 0};
  img_fill(im.get(), 0x123456);
  img_and_mask(mask.get(), im.get());
  EXPECT_EQ(im->pixels, (std::vector<uint32_t>{0x123456, 0}));
}

// The whole-image pass takes eight pixels at a time, then four, then one
// (21 pixels take all three): odd sizes, stray top bytes in pixels and
// colour, and every saturation must match one pixel at a time.
TEST(Image, SubColorMatchesPerPixel) {
  auto im = make(7, 3);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (uint32_t colour : {0x000000u, 0x302000u, 0xFF00FFu, 0xAB7F01u, 0xFF808080u}) {
    for (uint32_t& p : im->pixels) p = next();
    const std::vector<uint32_t> before = im->pixels;
    img_sub_color(im.get(), colour);
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(im->pixels[i], rgb_sub(before[i], colour)) << i;
  }
}

TEST(Image, FillRectClips) {
  auto im = make(4, 4);
  img_fill_rect(im.get(), -1, -1, 3, 2, 5);
  EXPECT_EQ(row(*im, 0), (std::vector<uint32_t>{5, 5, 0, 0}));
  EXPECT_EQ(row(*im, 1), (std::vector<uint32_t>{0, 0, 0, 0}));
  img_fill_rect(im.get(), 2, 3, 10, 10, 6);
  EXPECT_EQ(row(*im, 3), (std::vector<uint32_t>{0, 0, 6, 6}));
  img_fill_rect(im.get(), 4, 0, 1, 1, 7);
  img_fill_rect(im.get(), -2, 0, 2, 1, 7);
  EXPECT_EQ(row(*im, 0), (std::vector<uint32_t>{5, 5, 0, 0}));
}

TEST(Image, SpansOrderAndClamp) {
  auto a = make(5, 5), b = make(5, 5);
  img_hline(a.get(), 2, -3, 2, 1);
  img_hline(b.get(), 2, 2, -3, 1);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_EQ(row(*a, 2), (std::vector<uint32_t>{1, 1, 1, 0, 0}));
  img_vline(a.get(), 4, 9, 3, 2);
  EXPECT_EQ(img_get(a.get(), 4, 3), 2u);
  EXPECT_EQ(img_get(a.get(), 4, 4), 2u);
  auto before = a->pixels;
  img_hline(a.get(), 5, 0, 4, 3);
  img_vline(a.get(), -1, 0, 4, 3);
  EXPECT_EQ(a->pixels, before);
}

TEST(Image, VlineBlend) {
  auto im = make(1, 3, 0x204060);
  img_vline_blend(im.get(), 0, 0, 0, 0xFFFFFF, 0);
  EXPECT_EQ(im->pixels[0], 0x204060u);
  img_vline_blend(im.get(), 0, 1, 1, 0xABCDEF, 256);
  EXPECT_EQ(im->pixels[1], 0xABCDEFu);
  img_vline_blend(im.get(), 0, 2, 2, 0xFFFFFF, 128);
  EXPECT_EQ(im->pixels[2], uint32_t(((0x20 + 0xFF) * 128 >> 8) << 16 | ((0x40 + 0xFF) * 128 >> 8) << 8 |
                                    ((0x60 + 0xFF) * 128 >> 8)));
}

TEST(Image, LineBresenham) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> points;
  } cases[] = {
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {2, 2, 2, 2, {{2, 2}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    auto im = make(6, 6);
    img_line(im.get(), c.x1, c.y1, c.x2, c.y2, 1);
    auto want = make(6, 6);
    for (auto [x, y] : c.points) img_put(want.get(), x, y, 1);
    EXPECT_EQ(im->pixels, want->pixels) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

// The index-stepping walk for lines inside the image against the plain
// walk, for every pair of points of a small image: the same pixels in the
// same order (each point numbered as it is stored), in every direction and
// with either difference 0.
TEST(Image, InsideLineWalkMatchesPlainWalk) {
  constexpr int w = 7, h = 5;
  for (int a = 0; a < w * h; ++a)
    for (int b = 0; b < w * h; ++b) {
      const int x1 = a % w, y1 = a / w, x2 = b % w, y2 = b / w;
      auto fast = make(w, h), plain = make(w, h);
      uint32_t n = 0;
      ImgWriter(fast.get()).line_inside(x1, y1, x2, y2, [&] { return ++n; });
      const uint32_t stored = n;
      n = 0;
      img_walk_line(x1, y1, x2, y2, [&](int32_t x, int32_t y) { img_put(plain.get(), x, y, ++n); });
      ASSERT_EQ(stored, n) << x1 << "," << y1 << " -> " << x2 << "," << y2;
      ASSERT_EQ(fast->pixels, plain->pixels) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    }
}
