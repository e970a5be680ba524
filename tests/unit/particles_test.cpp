#include "effects/particles.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/unit/image_fixtures.hpp"

namespace {
constexpr uint32_t blue = 0x0000FF;

// The steps as written out pixel by pixel through img_get and img_put: what
// the module's steps must match.
void reference_flow(Image* im, uint32_t c, int32_t dir) {
  for (int32_t y = im->height - 1; y >= 0; --y)
    for (int32_t k = 0; k < im->width; ++k) {
      const int32_t x = dir > 0 ? k : im->width - 1 - k;
      if (img_get(im, x, y) != c) continue;
      if (img_get(im, x, y + 1) == 0) {
        img_put(im, x, y + 1, c);
        img_put(im, x, y, 0);
      } else if (img_get(im, x + dir, y) == 0) {
        img_put(im, x + dir, y, c);
        img_put(im, x, y, 0);
      } else if (img_get(im, x - dir, y) == 0) {
        img_put(im, x - dir, y, c);
        img_put(im, x, y, 0);
      }
    }
}

bool spark(uint32_t p) { return (p & 0xFFFF) == 0 && (p & 0xFF0000) != 0; }

void reference_sparks(Image* im, Random* r) {
  for (int32_t y = 0; y < im->height; ++y)
    for (int32_t x = 0; x < im->width; ++x) {
      const uint32_t p = img_get(im, x, y);
      if (!spark(p)) continue;
      const int32_t up = int32_t(random_next(r) % 5);
      const int32_t side = int32_t(random_next(r) % 3) - 1;
      const uint32_t q = img_get(im, x + side, y - up);
      if (q == 0) {
        img_put(im, x + side, y - up, rgb_sub(p, 0x070000));
        img_put(im, x, y, 0);
      } else if (spark(q)) {
        img_put_add(im, x + side, y - up, 0xF00000);
        img_put(im, x, y, 0);
      } else if ((q & 0xFFFF00) == 0 && (q & 0xFF) != 0) {
        img_put(im, x + side, y - up, 0x808080);
      } else {
        img_put(im, x, y, 0);
      }
    }
}

// Small fields as text: '.' empty, 'w' water (blue), 'e' 0x0000FE, '#' white,
// 's' steam, 'r' red 0x400000.
std::unique_ptr<Image> field(const std::vector<std::string>& rows) {
  auto im = make(int(rows[0].size()), int(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char ch = rows[y][x];
      im->pixels[x + y * rows[0].size()] = ch == 'w'   ? blue
                                           : ch == 'e' ? 0x0000FE
                                           : ch == '#' ? 0xFFFFFF
                                           : ch == 's' ? 0x808080
                                           : ch == 'r' ? 0x400000
                                                       : 0;
    }
  return im;
}

struct Population {
  std::unique_ptr<Particles> p = particles_new();
  explicit Population(Image* im, uint32_t colour = blue) {
    p->image = im;
    p->color = colour;
  }
};

bool same(const Random& a, const Random& b) {
  return a.counter == b.counter && a.factor == b.factor && a.spare == b.spare && a.value == b.value;
}

// A generator whose next draws give the wanted (up, side) pairs.
Random generator_where(const std::function<bool(int32_t, int32_t, int32_t, int32_t)>& want) {
  for (uint32_t k = 0;; ++k) {
    Random r;
    r.counter = k;
    Random t = r;
    int32_t d[4];
    for (int32_t& v : d) v = int32_t(random_next(&t));
    if (want(d[0] % 5, d[1] % 3 - 1, d[2] % 5, d[3] % 3 - 1)) return r;
  }
}

void use_generator(const Random& r) {
  auto keep = particles_new();  // the module's record exists from here on
  *particles_random() = r;
}

uint32_t& at(Image& im, int32_t x, int32_t y) { return im.pixels[size_t(x + y * im.width)]; }
}  // namespace

TEST(Particles, NewRecordAndTheModuleGenerator) {
  particles_reset_random();
  EXPECT_EQ(particles_random(), nullptr);
  auto p = particles_new();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->step, &particles_flow_right);
  EXPECT_EQ(p->color, 0x0040E0u);
  EXPECT_EQ(p->image, nullptr);
  EXPECT_EQ(p->name, "WATER");
  Random* r = particles_random();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(same(*r, Random{}));
  random_next(r);
  auto q = particles_new();  // kept, not made again
  EXPECT_EQ(particles_random(), r);
  EXPECT_EQ(r->counter, 0x12345679u);
  particles_free(q);
  EXPECT_EQ(q, nullptr);
}

TEST(Particles, WaterFallsOneRowPerStepAndLeavesAtTheBottom) {
  for (ParticlesStep step : {particles_flow_right, particles_flow_left}) {
    auto im = field({"...", "...", "...", "..."});
    at(*im, 1, 0) = blue;
    Population water(im.get());
    for (int32_t y = 1; y <= 4; ++y) {
      step(water.p.get());
      auto want = make(3, 4);
      if (y < 4) at(*want, 1, y) = blue;
      EXPECT_TRUE(im->pixels == want->pixels) << "after step " << y;
    }
  }
}

TEST(Particles, WaterRunsWithTheScanAndOneColumnAgainstIt) {
  struct Case {
    ParticlesStep step;
    std::vector<std::string> before, after;
  } cases[] = {
      // Revisited at every new place: across the floor and out at the edge.
      {particles_flow_right, {".w....", "######"}, {"......", "######"}},
      {particles_flow_left, {"....w.", "######"}, {"......", "######"}},
      // Stopped by a wall, it steps back into the column it came from.
      {particles_flow_right, {".w..#.", "######"}, {"..w.#.", "######"}},
      {particles_flow_left, {".#..w.", "######"}, {".#.w..", "######"}},
      // Blocked in the scan direction: one column the other way, no more.
      {particles_flow_right, {"...w#.", "######"}, {"..w.#.", "######"}},
      {particles_flow_left, {".#w...", "######"}, {".#.w..", "######"}},
      // Blocked on all three sides: stays.
      {particles_flow_right, {"#ww#", "####"}, {"#ww#", "####"}},
      // At the side edge with the way below blocked: leaves the image.
      {particles_flow_left, {"w#", "##"}, {".#", "##"}},
      // A run closing up against the side edge stops there: the last
      // particle has the outside ahead, not the next row's water.
      {particles_flow_right, {"w.ww", ".w##", "####"}, {".w..", "ww##", "####"}},
      {particles_flow_left, {"....w", "www.w", "#####"}, {".....", ".wwww", "#####"}},
      // 0x0000FE is an obstacle to blue water and does not move itself.
      {particles_flow_right, {".w.", ".e.", "..."}, {"...", ".ew", "..."}},
  };
  for (const auto& c : cases) {
    auto im = field(c.before);
    Population water(im.get());
    c.step(water.p.get());
    auto slow = field(c.before);
    reference_flow(slow.get(), blue, c.step == particles_flow_right ? 1 : -1);
    EXPECT_TRUE(slow->pixels == field(c.after)->pixels) << c.before[0] << " / " << c.before[1];
    EXPECT_TRUE(im->pixels == field(c.after)->pixels) << c.before[0] << " / " << c.before[1];
  }
}

TEST(Particles, SparkRisesAndFades) {
  // Any target but its own pixel is empty here; red 5 fades to nothing.
  const Random r = generator_where([](int32_t up, int32_t side, int32_t, int32_t) { return up || side; });
  Random t = r;
  const int32_t up = int32_t(random_next(&t) % 5), side = int32_t(random_next(&t) % 3) - 1;
  for (uint32_t red : {0x05u, 0x40u}) {
    use_generator(r);
    auto im = make(5, 7);
    at(*im, 2, 5) = red << 16;
    Population sparks(im.get(), 0xFF0000);
    particles_sparks(sparks.p.get());
    auto want = make(5, 7);
    at(*want, 2 + side, 5 - up) = red > 7 ? (red - 7) << 16 : 0;
    EXPECT_TRUE(im->pixels == want->pixels) << red;
    EXPECT_TRUE(same(*particles_random(), t));
  }
}

TEST(Particles, SparkOnItselfVanishes) {
  use_generator(generator_where([](int32_t up, int32_t side, int32_t, int32_t) { return !up && !side; }));
  auto im = make(5, 5);
  at(*im, 2, 2) = 0x400000;
  Population sparks(im.get());
  particles_sparks(sparks.p.get());
  EXPECT_TRUE(im->pixels == make(5, 5)->pixels);
}

TEST(Particles, SparkMergesIntoTheNextAndThatOneMovesOn) {
  // The left spark merges into its right neighbour (red capped at 255),
  // which is visited next in the same row and rises.
  const Random r = generator_where(
      [](int32_t up, int32_t side, int32_t up2, int32_t) { return up == 0 && side == 1 && up2 > 0; });
  Random t = r;
  for (int i = 0; i < 2; ++i) random_next(&t);
  const int32_t up2 = int32_t(random_next(&t) % 5), side2 = int32_t(random_next(&t) % 3) - 1;
  use_generator(r);
  auto im = make(5, 7);
  at(*im, 1, 5) = 0x400000;
  at(*im, 2, 5) = 0x300000;
  Population sparks(im.get());
  particles_sparks(sparks.p.get());
  auto want = make(5, 7);
  at(*want, 2 + side2, 5 - up2) = 0xF80000;
  EXPECT_TRUE(im->pixels == want->pixels);
}

TEST(Particles, SparkTurnsWaterToSteamThenDiesOnIt) {
  const Random r = generator_where([](int32_t up, int32_t side, int32_t up2, int32_t side2) {
    return up > 0 && up == up2 && side == side2;
  });
  Random t = r;
  const int32_t up = int32_t(random_next(&t) % 5), side = int32_t(random_next(&t) % 3) - 1;
  use_generator(r);
  auto im = make(5, 7);
  at(*im, 2, 5) = 0x400000;
  at(*im, 2 + side, 5 - up) = 0x000010;  // any blue-only pixel is water
  Population sparks(im.get());
  particles_sparks(sparks.p.get());
  EXPECT_EQ(at(*im, 2 + side, 5 - up), 0x808080u);
  EXPECT_EQ(at(*im, 2, 5), 0x400000u);
  particles_sparks(sparks.p.get());
  auto want = make(5, 7);
  at(*want, 2 + side, 5 - up) = 0x808080;
  EXPECT_TRUE(im->pixels == want->pixels);
}

TEST(Particles, SparkDiesOnAnObstacleAndOnlySparksDraw) {
  const Random r = generator_where([](int32_t up, int32_t, int32_t, int32_t) { return up > 0; });
  Random t = r;
  const int32_t up = int32_t(random_next(&t) % 5), side = int32_t(random_next(&t) % 3) - 1;
  use_generator(r);
  auto im = make(5, 7);
  at(*im, 2, 5) = 0xFF0000;
  at(*im, 2 + side, 5 - up) = 0x000100;
  // Neither of these is a spark: no draws, no change.
  at(*im, 0, 6) = 0x800001;
  at(*im, 4, 6) = 0x808080;
  auto want = make(5, 7);
  img_copy_all(im.get(), want.get());
  at(*want, 2, 5) = 0;
  Population sparks(im.get());
  particles_sparks(sparks.p.get());
  EXPECT_TRUE(im->pixels == want->pixels);
  EXPECT_TRUE(same(*particles_random(), t));
}

TEST(Particles, MissingRecordOrImageReportsAndChangesNothing) {
  particles_report_on = true;
  Particles bare;
  testing::internal::CaptureStdout();
  for (ParticlesStep step : {particles_flow_right, particles_flow_left, particles_sparks}) {
    step(nullptr);
    step(&bare);
  }
  std::string want;
  for (int i = 0; i < 6; ++i) want += "PARTIXEL error\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
  particles_report_on = false;
}

TEST(Particles, SameAsReferenceOverRandomFields) {
  // Dense and sparse fields of every kind of pixel, of many shapes, several
  // steps in a row; the module's generator must end where the reference's
  // does.
  use_generator(Random{});
  Random shape, ref = *particles_random();
  auto pick = [&](uint32_t n) { return random_next(&shape) % n; };
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {1, 9}, {9, 1},  {2, 2},    {3, 5},  {5, 3},
                                               {7, 4}, {17, 11}, {18, 5}, {19, 6}, {31, 9}, {33, 7}, {34, 6}, {35, 5}, {64, 64},
                                               {65, 9}, {66, 5}, {67, 6}, {130, 7}, {255, 37}, {256, 256}};
  for (int round = 0; round < 4; ++round)
    for (auto [w, h] : sizes) {
      const uint32_t water = pick(4) ? blue : pick(2) ? 0 : uint32_t(pick(1 << 24));
      const uint32_t empty_share = 1 + pick(9);
      auto fast = make(w, h);
      for (uint32_t& p : fast->pixels) {
        const uint32_t kind = pick(10);
        p = kind < empty_share ? 0
            : kind == 9        ? water
            : kind == 8        ? (pick(256) << 16)
            : kind == 7        ? pick(256)
            : kind == 6        ? 0x808080
                               : uint32_t(pick(1 << 24)) | (pick(8) ? 0 : 0x01000000);
      }
      auto slow = make(w, h);
      img_copy_all(fast.get(), slow.get());
      Population pop(fast.get(), water);
      for (int n = 0; n < 6; ++n) {
        particles_flow_right(pop.p.get());
        reference_flow(slow.get(), water, 1);
        particles_flow_left(pop.p.get());
        reference_flow(slow.get(), water, -1);
        particles_sparks(pop.p.get());
        reference_sparks(slow.get(), &ref);
        ASSERT_TRUE(fast->pixels == slow->pixels) << w << "x" << h << " round " << round << " step " << n;
        ASSERT_TRUE(same(*particles_random(), ref));
      }
    }
}

TEST(Particles, SameAsReferenceOverAScene) {
  // Scene five: white lines and a block of picture over which drops fall
  // from the top row while sparks rise from the bottom row.
  use_generator(Random{});
  Random ref = *particles_random(), drops;
  drops.counter = 0x6789ABCD;
  rand15_seed(1158689141u);
  auto fast = make(256, 256);
  for (int i = 0; i < 6; ++i) {
    const int32_t y2 = random_int30() % 224, x2 = random_int30() % 256;
    const int32_t y1 = random_int30() % 224, x1 = random_int30() % 256;
    img_line(fast.get(), x1, y1, x2, y2, 0xFFFFFF);
  }
  for (int32_t y = 128; y < 192; ++y)
    for (int32_t x = 64; x < 192; ++x)
      if ((x * 7 + y * 3) % 11) at(*fast, x, y) = uint32_t(x * 0x010203 + y * 0x030100) & 0xFFFFFF;
  auto slow = make(256, 256);
  img_copy_all(fast.get(), slow.get());
  Population water(fast.get(), blue), sparks(fast.get(), 0xFF0000);
  // As the scene does it: the spark step searches the rows the last one
  // left sparks in, and the seeded row.
  std::vector<uint8_t> rows;
  for (int frame = 0; frame < 300; ++frame) {
    for (int i = 0; i < 16; ++i) {
      const int32_t x = int32_t(random_next(&drops) % 256);
      img_put(fast.get(), x, 0, blue);
      img_put(slow.get(), x, 0, blue);
    }
    water.p->step = particles_flow_right;
    water.p->step(water.p.get());
    water.p->step = particles_flow_left;
    water.p->step(water.p.get());
    reference_flow(slow.get(), blue, 1);
    reference_flow(slow.get(), blue, -1);
    for (int i = 0; i < 45; ++i) {
      const int32_t x = int32_t(random_next(&drops) % 256);
      img_put(fast.get(), x, 255, 0xFF0000);
      img_put(slow.get(), x, 255, 0xFF0000);
    }
    if (!rows.empty()) rows.back() = 1;
    particles_sparks_in_rows(sparks.p.get(), rows);
    reference_sparks(slow.get(), &ref);
    ASSERT_TRUE(fast->pixels == slow->pixels) << "frame " << frame;
    ASSERT_TRUE(same(*particles_random(), ref)) << "frame " << frame;
    ASSERT_EQ(rows.size(), 256u);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        const uint32_t p = at(*fast, x, y);
        if ((p & 0xFFFF) == 0 && (p & 0xFF0000) != 0) {
          ASSERT_TRUE(rows[size_t(y)]) << "a spark in row " << y;
        }
      }
  }
}
