/*
 * Draws sample waves and the markers of their extremes into an off-screen image and checks the
 * result column by column. Scope joins a screen, a sample buffer and a view; a test fills the
 * samples, calls samdraw_wave and, where wanted, samdraw_markers, then reads a column back through
 * runs. The order matters, because the wave pass paints the background and the markers go over its
 * bars. On the 256-row screen row 128 is the centre, with positive values below it and negative
 * ones above.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/samdraw.hpp"

namespace {
constexpr uint32_t bg = 0x008000, wave = 0xFFFFFF, mark = 0x00F0F0;

// view->sound points at the sam inside this object, so a Scope must stay where it was built: after
// a move the view would still draw from the old object's sam.
struct Scope {
  std::unique_ptr<Image> screen = img_new();
  std::unique_ptr<Sample> samples = sample_new();
  Sam sam;
  std::unique_ptr<SamDraw> view = samdraw_new();
  explicit Scope(int32_t count, int32_t width = 256, int32_t height = 256) {
    img_resize(screen.get(), width, height);
    sample_set_count(samples.get(), count);
    sam.samples = samples.get();
    view->sound = &sam;
    view->target = screen.get();
    view->background = bg;
    view->wave_colour = wave;
    view->marker_colour = mark;
    view->first = 0;
    // The range includes its last index; a count of 0 gives -1 here.
    view->last = count - 1;
  }
  // The rows of column x that are not background, as (first, last, colour).
  std::vector<std::tuple<int32_t, int32_t, uint32_t>> runs(int32_t x) const {
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> out;
    for (int32_t y = 0; y < screen->height; ++y) {
      const uint32_t c = img_get(screen.get(), x, y);
      if (c == bg) continue;
      // A run grows only while rows touch and the colour stays the same, so a marker over part of
      // a bar shows as an entry of its own.
      if (!out.empty() && std::get<1>(out.back()) == y - 1 && std::get<2>(out.back()) == c)
        std::get<1>(out.back()) = y;
      else
        out.emplace_back(y, y, c);
    }
    return out;
  }
};
using Runs = std::vector<std::tuple<int32_t, int32_t, uint32_t>>;
}  // namespace

TEST(SamDraw, NewRecordDefaults) {
  auto v = samdraw_new();
  EXPECT_EQ(v->sound, nullptr);
  EXPECT_EQ(v->target, nullptr);
  EXPECT_EQ(v->background, 0x808080u);
  EXPECT_EQ(v->wave_colour, 0xFFFFFFu);
  EXPECT_EQ(v->marker_colour, 0u);
  EXPECT_EQ(v->first, 0);
  EXPECT_EQ(v->last, 0);
}

TEST(SamDraw, SilenceIsTheCentreRowWithBothMarkersAtColumnZero) {
  Scope s(22050);
  samdraw_wave(s.view.get());
  samdraw_markers(s.view.get());
  // All values are equal, so the largest and the smallest are both found at index 0, and the
  // marker covers the wave's pixel there.
  EXPECT_EQ(s.runs(0), (Runs{{128, 128, mark}}));
  for (int32_t x = 1; x < 256; ++x) ASSERT_EQ(s.runs(x), (Runs{{128, 128, wave}})) << x;
}

TEST(SamDraw, LevelsAndDirection) {
  // A value moves the bar's end by value * 128 / 32768 rows, rounded down: 16384 gives 64, so row
  // 192; 255 gives 0, but -1 gives -1, so row 127. INT32_MAX must stop at the last row.
  struct Case { int32_t v; Runs want; } cases[] = {
      {16384, {{128, 192, wave}}}, {32767, {{128, 255, wave}}}, {-32768, {{0, 128, wave}}},
      {-1, {{127, 128, wave}}},     {255, {{128, 128, wave}}},   {INT32_MAX, {{128, 255, wave}}},
  };
  for (const auto& c : cases) {
    Scope s(256);
    for (auto& e : s.samples->elements) e = c.v;
    samdraw_wave(s.view.get());
    EXPECT_EQ(s.runs(17), c.want) << c.v;
  }
}

TEST(SamDraw, StrideFollowsTheWholeBuffer) {
  // 100 samples over 256 columns: each sample fills two or three columns.
  Scope s(100);
  // A distinct bar end for every sample: row 128 + 1.25 (i + 1), truncated.
  for (int32_t i = 0; i < 100; ++i) s.samples->elements[size_t(i)] = 320 * (i + 1);
  samdraw_wave(s.view.get());
  std::vector<int32_t> column_sample;
  for (int32_t x = 0; x < 256; ++x) {
    const auto r = s.runs(x);
    ASSERT_EQ(r.size(), 1u);
    column_sample.push_back(std::get<1>(r[0]));
  }
  // Counts the columns whose bar ends where sample i's does: row 129 for sample 0, row 130 for
  // sample 1.
  auto columns_of = [&](int32_t i) {
    const int32_t row = 128 + ((320 * (i + 1) * 128) >> 15);
    return std::count(column_sample.begin(), column_sample.end(), row);
  };
  EXPECT_EQ(columns_of(0), 3);
  EXPECT_EQ(columns_of(1), 3);
  EXPECT_EQ(column_sample[0], column_sample[2]);
  EXPECT_NE(column_sample[2], column_sample[3]);
  EXPECT_EQ(column_sample[254], column_sample[255]);
  EXPECT_NE(column_sample[253], column_sample[254]);
  for (int32_t i = 0; i < 100; ++i) EXPECT_GE(columns_of(i), 2);

  // Longer than the screen: every 86th sample, the last column at 21930.
  Scope l(22050);
  l.samples->elements[21930] = 32767;
  l.samples->elements[21931] = -32768;  // never drawn by the wave, but marked
  samdraw_wave(l.view.get());
  EXPECT_EQ(l.runs(255), (Runs{{128, 255, wave}}));
  // The two markers meet at the centre row and share a colour, so they read back as one run.
  samdraw_markers(l.view.get());
  // Both extremes map to column 254 (index * 256 / 22050), over the wave's
  // bar of sample 21844 there.
  EXPECT_EQ(l.runs(254), (Runs{{0, 255, mark}}));
}

TEST(SamDraw, RangeIsClampedAndOrderedInTheRecord) {
  Scope s(1000);
  // Loud up to index 99 and silent after, so column 0 tells whether drawing began at 0 or at 100.
  for (int32_t i = 0; i < 1000; ++i) s.samples->elements[size_t(i)] = i < 100 ? 32767 : 0;
  s.view->first = 500;
  s.view->last = 100;
  samdraw_wave(s.view.get());
  EXPECT_EQ(s.view->first, 100);
  EXPECT_EQ(s.view->last, 500);
  EXPECT_EQ(s.runs(0), (Runs{{128, 128, wave}}));  // starts at sample 100
  EXPECT_EQ(s.runs(255), Runs{});                   // 1000 / 256 = 3 a column: done by column 134
  s.view->first = -5;
  s.view->last = 5000;
  samdraw_wave(s.view.get());
  EXPECT_EQ(s.view->first, 0);
  EXPECT_EQ(s.view->last, 999);
  EXPECT_EQ(s.runs(0), (Runs{{128, 255, wave}}));
}

TEST(SamDraw, MissingPartsDrawNothing) {
  Scope s(10);
  samdraw_wave(nullptr);
  samdraw_markers(nullptr);
  Sam none;
  s.view->sound = &none;
  samdraw_wave(s.view.get());  // the background only
  EXPECT_EQ(s.runs(3), Runs{});
  samdraw_markers(s.view.get());
  s.view->sound = &s.sam;
  s.view->target = nullptr;
  samdraw_wave(s.view.get());
  samdraw_markers(s.view.get());
  // An empty buffer and an image without pixels: no division by zero.
  Scope empty(0);
  samdraw_wave(empty.view.get());
  samdraw_markers(empty.view.get());
  Scope flat(10, 0, 0);
  samdraw_wave(flat.view.get());
  samdraw_markers(flat.view.get());
}

TEST(SamDraw, AnInstrumentDrawsAsItsValuesIn32Bits) {
  // Lengths below, at and far above the width; extremes repeated, so the
  // first of each is the one marked.
  for (int32_t count : {100, 256, 22050, 88200}) {
    Scope s(count);
    for (int32_t i = 0; i < count; ++i)
      s.samples->elements[size_t(i)] = int32_t((int64_t{i} * 7919) % 65536) - 32768;
    s.samples->elements[size_t(count / 3)] = 32767;
    // Index 0 already holds -32768, so this one is a repeat and the earlier one must be marked.
    s.samples->elements[size_t(count / 2)] = -32768;
    samdraw_wave(s.view.get());
    samdraw_markers(s.view.get());

    Instrument in;
    in.count = count;
    in.values = std::make_unique<int16_t[]>(size_t(count));
    for (int32_t i = 0; i < count; ++i) in.values[size_t(i)] = int16_t(s.samples->elements[size_t(i)]);
    // The instrument carries the positions of its extremes, taken here from the 32-bit samples so
    // both views mark the same places.
    in.max_index = sample_index_of_max(s.samples.get());
    in.min_index = sample_index_of_min(s.samples.get());
    Scope t(count);
    sam_set_instrument(&t.sam, &in);
    // With the sample buffer detached, the second picture can only come from the instrument.
    EXPECT_EQ(t.sam.samples, nullptr);
    samdraw_wave(t.view.get());
    samdraw_markers(t.view.get());
    EXPECT_EQ(t.screen->pixels, s.screen->pixels) << count;
  }
}
