/*
 * Checks the image effects in two ways: against colours worked out by hand, and against slow
 * reference walks over noise images. The walks go through img_get and img_put one pixel and one
 * channel at a time, and the effects must give identical pixels. For that, the expected and the
 * actual image start from the same noise seed, so pixels that an effect leaves alone match as
 * well. The walk order is part of the contract, because it shows when one image is both source and
 * destination.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image_fixtures.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"

namespace {

// Noise with every bit pattern, top bytes included, and some keyed zeros.
std::unique_ptr<Image> noise(int w, int h, uint32_t seed) {
  auto im = make(w, h);
  uint32_t s = seed;
  for (uint32_t& p : im->pixels) {
    s = s * 1664525u + 1013904223u;
    // About one pixel in five becomes 0, the value that keyed copies skip.
    p = (s >> 7) % 5 == 0 ? 0 : s;
  }
  return im;
}

uint32_t chan(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// The filters exactly as their walk reads: bottom row first, right to left,
// through img_get and img_put, one channel at a time.
void blur_walk(const Image* s, Image* d) {
  // In place, the two pixels to the right are already blurred when pixel i is read, while the two
  // to the left are not. Another order would give other results.
  for (int r = s->height - 1; r >= 0; --r)
    for (int i = s->width - 1; i >= 0; --i) {
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        // Weights 1, 1, 4, 1, 1 add up to 8, hence the shift by 3. Neighbours beyond the edge read
        // as 0, so borders darken.
        uint32_t sum = chan(img_get(s, i - 2, r), c) + chan(img_get(s, i - 1, r), c) +
                       chan(img_get(s, i + 1, r), c) + chan(img_get(s, i + 2, r), c) +
                       4 * chan(img_get(s, i, r), c);
        out |= (sum >> 3) << (8 * c);
      }
      img_put(d, i, r, out);
    }
}

void glare_walk(const Image* s, Image* d, int n) {
  for (int r = s->height - 1; r >= 0; --r)
    for (int i = s->width - 1; i >= 0; --i) {
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        uint32_t l = chan(img_get(s, i - 1, r), c), rt = chan(img_get(s, i + 1, r), c);
        // Each neighbour is shifted on its own before adding, so low bits are lost twice. From 8
        // on nothing of a channel is left, and the test also avoids shifts as wide as the word,
        // which C++ leaves undefined.
        uint32_t v = (n >= 8 ? 0 : (l >> n) + (rt >> n)) + chan(img_get(s, i, r), c);
        out |= (v > 255 ? 255 : v) << (8 * c);
      }
      img_put(d, i, r, out);
    }
}

uint32_t avg(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  // Both halves are cut before they are added: 0xFF with 0xFF gives 0xFE, and 1 with 1 gives 0.
  for (int c = 0; c < 3; ++c) out |= (chan(s, c) / 2 + chan(d, c) / 2) << (8 * c);
  return out;
}

void draw_average_walk(const Image* s, Image* d) {
  for (int r = s->height - 1; r >= 0; --r)
    for (int i = s->width - 1; i >= 0; --i) {
      int x = s->x + i, y = s->y + r;
      uint32_t p = img_get(s, i, r);
      // The key test looks at the source pixel, not at the average, so a result of 0 is still
      // written.
      if (p && x >= 0 && y >= 0 && x < d->width && y < d->height) img_put(d, x, y, avg(p, img_get(d, x, y)));
    }
}
}  // namespace

TEST(Imgfx, AverageDropsTheLowBitAndKeysZero) {
  struct Case {
    uint32_t s, d, want;
  } cases[] = {
      {0xFFFFFF, 0xFFFFFF, 0xFEFEFE}, {0x010101, 0x010101, 0x000000}, {0x000000, 0x123456, 0x123456},
      {0x000001, 0x000001, 0x000000},  // non-zero yet averages to 0
      {0xFF0080, 0x01FF80, 0x7F7F80}, {0xAB000000u | 0x102030, 0xCD000000u | 0x304050, 0x203040},
  };
  // Both functions get the same pair of pixels, the second on its own copy of the destination,
  // since the first call overwrites its target.
  for (const auto& c : cases) {
    auto s = make(1, 1, c.s), d = make(1, 1, c.d), d2 = make(1, 1, c.d);
    img_copy_average_keyed(s.get(), d.get(), 0, 0, 0, 0, 1, 1);
    img_draw_average(s.get(), d2.get());
    EXPECT_EQ(d->pixels[0], c.want) << std::hex << c.s << " " << c.d;
    EXPECT_EQ(d2->pixels[0], c.want) << std::hex << c.s << " " << c.d;
  }
}

// The source sticks out on the left by 10 columns and at the bottom by 4 rows, so only 10 x 6
// pixels change, each to 0x40 + 0x20 = 0x60 per channel.
TEST(Imgfx, DrawAverageClipsToTheOverlap) {
  auto src = make(20, 10, 0x808080);
  src->x = -10;
  src->y = 250;
  auto dst = make(256, 256, 0x404040);
  img_draw_average(src.get(), dst.get());
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool inside = x < 10 && y >= 250;
      ASSERT_EQ(img_get(dst.get(), x, y), inside ? 0x606060u : 0x404040u) << x << "," << y;
    }
  // Every placement, against the walk; also an image drawn onto itself,
  // where later pixels read earlier results.
  const int spots[][2] = {{-25, 0}, {-3, -4}, {0, 0}, {5, 2}, {29, 18}, {30, 0}, {2, 20}, {-1, 1}, {1, -1}};
  for (auto [x, y] : spots) {
    auto s = noise(7, 5, 3), d = noise(30, 20, 4), want = noise(30, 20, 4);
    s->x = x;
    s->y = y;
    img_draw_average(s.get(), d.get());
    draw_average_walk(s.get(), want.get());
    EXPECT_EQ(d->pixels, want->pixels) << x << "," << y;
    auto self = noise(9, 6, 5), self_want = noise(9, 6, 5);
    // Dividing by 4 brings every spot within reach of the 9 x 6 image, so it always overlaps
    // itself: (29, 18) becomes (7, 4).
    self->x = self_want->x = x / 4;
    self->y = self_want->y = y / 4;
    img_draw_average(self.get(), self.get());
    draw_average_walk(self_want.get(), self_want.get());
    EXPECT_EQ(self->pixels, self_want->pixels) << "onto itself at " << x / 4 << "," << y / 4;
  }
}

// Each row is source x and y, target x and y, width and height. For {2, 1, -5, -3, 8, 8} clipping
// moves the source start to (7, 4), which leaves one column of four rows.
TEST(Imgfx, RectangleCopiesClipLikeTheKeyedCopy) {
  const int rects[][6] = {{0, 0, 0, 0, 8, 8},    {2, 1, -5, -3, 8, 8}, {-3, -2, 4, 5, 6, 6},
                          {0, 0, 7, 7, 9, 9},    {6, 6, 0, 0, 9, 9},   {0, 0, 8, 0, 3, 3},
                          {0, 0, -3, 0, 3, 3},   {8, 0, 0, 0, 3, 3},   {0, 0, 0, 0, 0, 5},
                          {-9, 0, 0, 0, 9, 9}};
  for (const auto& r : rects) {
    // No source pixel is 0, so the keyed copy marks exactly the pixels that survive clipping, and
    // the other two copies are held to that mask. Averaging 1 with 2 gives 0 + 1 = 1, which tells
    // a hit from the untouched 2.
    auto ones = make(8, 8, 0x010101);
    auto keyed = make(8, 8), added = make(8, 8), averaged = make(8, 8, 0x020202);
    img_copy_keyed(ones.get(), keyed.get(), r[0], r[1], r[2], r[3], r[4], r[5]);
    img_copy_add(ones.get(), added.get(), r[0], r[1], r[2], r[3], r[4], r[5]);
    img_copy_average_keyed(ones.get(), averaged.get(), r[0], r[1], r[2], r[3], r[4], r[5]);
    for (size_t i = 0; i < 64; ++i) {
      const bool hit = keyed->pixels[i] != 0;
      ASSERT_EQ(added->pixels[i], hit ? 0x010101u : 0u) << r[0] << " " << r[2] << " at " << i;
      ASSERT_EQ(averaged->pixels[i], hit ? 0x010101u : 0x020202u) << r[0] << " " << r[2] << " at " << i;
    }
  }
}

// Channels must not carry into each other: 0x80FF01 + 0x80017F clamps red and green at 0xFF while
// blue reaches 0x80.
TEST(Imgfx, CopyAddSaturatesPerChannel) {
  auto dst = make(3, 1);
  dst->pixels = {0x123456, 0x80FF01, 0x7F7F7F};
  auto src = make(3, 1);
  src->pixels = {0xFFFFFF, 0x80017F, 0};
  img_copy_add(src.get(), dst.get(), 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(row(*dst, 0), (std::vector<uint32_t>{0xFFFFFF, 0xFFFF80, 0x7F7F7F}));
}

TEST(Imgfx, CopyAverageWithinOneImage) {
  auto im = make(4, 1);
  im->pixels = {0x808080, 0, 0x202020, 0x202020};
  // Pixels 0 and 1 go onto 2 and 3. Pixel 2 becomes 0x40 + 0x10 = 0x50; pixel 3 keeps its value
  // because its source is the key 0.
  img_copy_average_keyed(im.get(), im.get(), 0, 0, 2, 0, 2, 1);
  EXPECT_EQ(row(*im, 0), (std::vector<uint32_t>{0x808080, 0, 0x505050, 0x202020}));
}

TEST(Imgfx, InvertAndTwiceRestores) {
  auto im = make(3, 1);
  im->pixels = {0, 0xFFFFFF, 0x123456};
  img_invert(im.get());
  EXPECT_EQ(row(*im, 0), (std::vector<uint32_t>{0xFFFFFF, 0, 0xEDCBA9}));
  img_invert(im.get());
  EXPECT_EQ(row(*im, 0), (std::vector<uint32_t>{0, 0xFFFFFF, 0x123456}));
  im->pixels[0] = 0xFF000000u;  // the top byte never survives
  img_invert(im.get());
  EXPECT_EQ(im->pixels[0], 0xFFFFFFu);
}

TEST(Imgfx, BlurEdgesAndSinglePixel) {
  auto src = make(9, 1), dst = make(9, 1, 0x999999);
  src->pixels[4] = 0xFFFFFF;
  img_blur_h(src.get(), dst.get());
  // A lone 0xFF gives 255 >> 3 = 0x1F to the neighbours up to two away and 1020 >> 3 = 0x7F to
  // itself.
  EXPECT_EQ(row(*dst, 0), (std::vector<uint32_t>{0, 0, 0x1F1F1F, 0x1F1F1F, 0x7F7F7F, 0x1F1F1F,
                                                 0x1F1F1F, 0, 0}));
  auto grey = make(6, 1, 0x808080);
  // The source is 6 wide and the target 9, so the last three columns keep the result of the first
  // blur.
  img_blur_h(grey.get(), dst.get());
  // 6 of 8 weights at the outermost columns, 7 of 8 next to them.
  EXPECT_EQ(row(*dst, 0), (std::vector<uint32_t>{0x606060, 0x707070, 0x808080, 0x808080, 0x707070,
                                                 0x606060, 0x1F1F1F, 0, 0}));
}

TEST(Imgfx, GlareEdgesAndSaturation) {
  auto src = make(5, 1), dst = make(5, 1);
  src->pixels[2] = 0x808080;
  img_glare_h(src.get(), dst.get(), 3);
  EXPECT_EQ(row(*dst, 0), (std::vector<uint32_t>{0, 0x101010, 0x808080, 0x101010, 0}));
  src->pixels = {0xFFFFFF, 0xF00000, 0xFFFFFF, 0x00F008, 0x000000};
  img_glare_h(src.get(), dst.get(), 3);
  // Column 1 adds 0x1F from both sides: red 0xF0 + 0x3E clamps to 0xFF, green and blue become
  // 0x3E. Column 3 gets 0x1F from its left only, so blue is 0x08 + 0x1F = 0x27.
  EXPECT_EQ(row(*dst, 0), (std::vector<uint32_t>{0xFFFFFF, 0xFF3E3E, 0xFFFFFF, 0x1FFF27, 0x001E01}));
  auto before = dst->pixels;
  img_glare_h(src.get(), dst.get(), -1);  // out of range: refused
  EXPECT_EQ(dst->pixels, before);
}

TEST(Imgfx, FiltersMatchTheirWalk) {
  // Sizes around the inner loops' edges, destinations smaller and larger
  // than the source, and one image as both source and destination.
  const int sizes[][4] = {{1, 1, 1, 1}, {2, 3, 2, 3}, {3, 2, 3, 2}, {4, 1, 4, 1}, {5, 2, 5, 2},
                          {256, 4, 256, 4}, {37, 5, 20, 3}, {20, 3, 37, 5}, {7, 7, 2, 9}};
  for (const auto& z : sizes) {
    for (int shift : {-1, 0, 1, 3, 7, 8, 9, 31, 40}) {
      auto src = noise(z[0], z[1], uint32_t(z[0] * 31 + shift));
      auto got = noise(z[2], z[3], 7), want = noise(z[2], z[3], 7);
      img_glare_h(src.get(), got.get(), shift);
      // A negative shift is refused, so the expected image stays as its noise was.
      if (shift >= 0) glare_walk(src.get(), want.get(), shift);
      ASSERT_EQ(got->pixels, want->pixels) << z[0] << "x" << z[1] << " shift " << shift;
    }
    auto src = noise(z[0], z[1], uint32_t(z[0]));
    auto got = noise(z[2], z[3], 8), want = noise(z[2], z[3], 8);
    img_blur_h(src.get(), got.get());
    blur_walk(src.get(), want.get());
    ASSERT_EQ(got->pixels, want->pixels) << z[0] << "x" << z[1];
  }
  // One image in both roles: each pixel must see its right neighbour already glared and its left
  // one not yet.
  for (int shift : {0, 3}) {
    auto got = noise(33, 3, 9), want = noise(33, 3, 9);
    img_glare_h(got.get(), got.get(), shift);
    glare_walk(want.get(), want.get(), shift);
    EXPECT_EQ(got->pixels, want->pixels) << "glare in place, shift " << shift;
  }
  auto got = noise(33, 3, 10), want = noise(33, 3, 10);
  img_blur_h(got.get(), got.get());
  blur_walk(want.get(), want.get());
  EXPECT_EQ(got->pixels, want->pixels) << "blur in place";
}

// Point i takes colour i. The two colours mix around the middle of a line instead of changing
// once, and a line of a single point takes the start colour.
TEST(Imgfx, TwoColourLine) {
  const uint32_t a = 1, b = 2;
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> points;  // in drawing order
    std::vector<uint32_t> colours;
  } cases[] = {
      {0, 0, 10, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}},
       {a, a, a, a, b, a, b, a, b, b, b}},
      {3, 3, 3, 3, {{3, 3}}, {a}},
      {2, 4, 1, 0, {{2, 4}, {2, 3}, {1, 2}, {1, 1}, {1, 0}}, {a, a, a, b, b}},
      {0, 0, 1, 1, {{0, 0}, {1, 1}}, {a, b}},
  };
  for (const auto& c : cases) {
    auto im = make(12, 6), want = make(12, 6);
    img_line_two_color(im.get(), c.x1, c.y1, a, c.x2, c.y2, b);
    for (size_t i = 0; i < c.points.size(); ++i)
      img_put(want.get(), c.points[i].first, c.points[i].second, c.colours[i]);
    EXPECT_EQ(im->pixels, want->pixels) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

TEST(Imgfx, GradientLine) {
  auto im = make(4, 4);
  img_line_gradient(im.get(), 0, 0, 0x000000, 2, 0, 0xFE0000);
  EXPECT_EQ(row(*im, 0), (std::vector<uint32_t>{0, 0x7F0000, 0xFE0000, 0}));
  img_line_gradient(im.get(), 1, 1, 0xFF0101, 1, 1, 0x0101FF);
  // With start and end on one pixel the result is the mean of both colours: (0xFF + 0x01) / 2 =
  // 0x80.
  EXPECT_EQ(img_get(im.get(), 1, 1), 0x800180u);
  // Falling channels truncate towards the start colour and never pass the end.
  img_line_gradient(im.get(), 0, 3, 0x00FF10, 3, 0, 0x10000F);
  // Three steps lead from the first to the last pixel. Green falls by 85 each time, to 0xAA, 0x55
  // and 0. Red should rise by 16 / 3 and is cut to 5, 10 and 15, so the last pixel is expected one
  // short of the end colour's 0x10.
  EXPECT_EQ(img_get(im.get(), 0, 3), 0x00FF10u);
  EXPECT_EQ(img_get(im.get(), 1, 2), 0x05AA0F);
  EXPECT_EQ(img_get(im.get(), 2, 1), 0x0A550F);
  EXPECT_EQ(img_get(im.get(), 3, 0), 0x0F000F);
}

// A null image and one without pixels are treated alike: the call prints one line and returns.
// Eight bad calls must therefore give eight lines, and the good image passed along with them must
// keep all its 16 pixels.
TEST(Imgfx, MissingImagesReportAndChangeNothing) {
  auto im = make(4, 4, 0x123456);
  auto empty = make(4, 4);
  img_resize(empty.get(), 0, 0);
  imgfx_report_on = true;
  testing::internal::CaptureStdout();
  img_draw_average(nullptr, im.get());
  img_copy_add(im.get(), nullptr, 0, 0, 0, 0, 4, 4);
  img_copy_add(empty.get(), im.get(), 0, 0, 0, 0, 4, 4);
  img_copy_average_keyed(nullptr, im.get(), 0, 0, 0, 0, 4, 4);
  img_invert(nullptr);
  img_invert(empty.get());
  img_blur_h(im.get(), nullptr);
  img_glare_h(nullptr, im.get(), 3);
  const std::string out = testing::internal::GetCapturedStdout();
  // The switch is a global, so it is turned off again before later tests run.
  imgfx_report_on = false;
  std::string want;
  for (int i = 0; i < 8; ++i) want += "IMGFX error\n";
  EXPECT_EQ(out, want);
  EXPECT_EQ(im->pixels, std::vector<uint32_t>(16, 0x123456));
}
