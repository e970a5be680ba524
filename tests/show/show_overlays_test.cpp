// The overlays over real headless runs: frame rate and counter, logo
// letters, pointer, scroll band; and the shared data they are made from.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "assets/assets.hpp"
#include "audio/sample.hpp"
#include "show_harness.hpp"
#include "vector/lfont.hpp"

namespace {
struct Snapshot {
  std::vector<uint32_t> pixels;
  int32_t frame_count = 0, shown_rate = 0;
};

// Keeps the presented frames (and the timer as they were drawn) at chosen
// presentation numbers.
struct Keeper {
  FrameProbe probe;
  std::map<int64_t, Snapshot> kept;
  explicit Keeper(std::vector<int64_t> at) {
    probe.on_frame = [this, at](int64_t n, const uint32_t* p) {
      if (std::find(at.begin(), at.end(), n) == at.end()) return;
      Snapshot& s = kept[n];
      s.pixels.assign(p, p + 256 * 256);
      if (g_show.timer) {
        s.frame_count = g_show.timer->frame_count;
        s.shown_rate = g_show.timer->shown_rate;
      }
    };
  }
};

std::unique_ptr<Image> blank() {
  auto im = img_new();
  img_resize(im.get(), 256, 256);
  return im;
}

// The text drawn glyph by glyph with the show's own glyphs, as a check of
// the overlay's digits and placement.
void draw_text(Image* target, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  auto font = lfont_new();
  font->glyphs = g_show.font16_glyphs.get();
  font->target = target;
  lfont_set_colour(font.get(), colour);
  font->position->x = x;
  font->position->y = y;
  for (char c : text) {
    font->code = c;
    lfont_draw_char(font.get());
  }
}

// The overlay lies on top of the scene: every pixel that the expected
// drawing lights within the region shows in the frame as it is.
bool drawn_over(const std::vector<uint32_t>& frame, const Image& want, int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t w = img_get(&want, x, y);
      if (!w) continue;
      ++lit;
      if (frame[size_t(x + 256 * y)] != w) return false;
    }
  return lit > 0;
}

std::string hex(uint32_t v, int digits) {
  std::ostringstream s;
  s << std::uppercase << std::hex << std::setw(digits) << std::setfill('0') << v;
  return s.str();
}
}  // namespace

TEST(ShowOverlays, RateAndCounterInTheTopLeftCorner) {
  const int64_t one = scene_first(0);
  const int64_t scene_two = scene_first(1) - 1;  // its first frame is presentation scene_two + 1
  const int64_t at = scene_two + 40;
  Keeper keep({one + 9, at});
  EXPECT_EQ(run_show(headless_options(at, std::to_string(one + 4) + ":8"), &keep.probe), 0);

  // Scene one in the first cycle shows the rate left before it: 0.
  const Snapshot& first = keep.kept.at(one + 9);
  auto want = blank();
  draw_text(want.get(), 0, 0, "00", 0xFFFFFF);  // no logo drawn yet: the font's white
  draw_text(want.get(), 0, 16, hex(uint32_t(first.frame_count), 8), 0xFFFFFF);
  EXPECT_TRUE(drawn_over(first.pixels, *want, 0, 0, 160, 40));

  // Scene two is paced at 50: the rate reads 32, in the colour the last
  // logo letter of the previous frame left on the glyphs.
  const Snapshot& later = keep.kept.at(at);
  EXPECT_EQ(later.shown_rate, 50);
  const uint32_t colour = uint32_t(sample_get(g_show.palette.get(), (later.frame_count - 1) % 1536));
  want = blank();
  draw_text(want.get(), 0, 0, "32", colour);
  draw_text(want.get(), 0, 16, hex(uint32_t(later.frame_count), 8), colour);
  EXPECT_EQ(hex(uint32_t(later.frame_count), 8).size(), 8u);
  EXPECT_TRUE(drawn_over(later.pixels, *want, 0, 0, 160, 40));
}

TEST(ShowOverlays, LogoLettersHopAndCycleTheHues) {
  const int64_t scene_two = scene_first(1) - 1;
  const std::vector<int64_t> at = {scene_two + 20, scene_two + 77};
  Keeper keep(at);
  // The scroll text off, so the letters stand alone at the bottom.
  EXPECT_EQ(run_show(headless_options(at.back(), std::to_string(scene_two + 5) + ":1"), &keep.probe), 0);
  for (int64_t n : at) {
    const Snapshot& snap = keep.kept.at(n);
    const uint32_t f = uint32_t(snap.frame_count);
    auto want = blank();
    const char letters[] = "ZERV";
    const uint32_t hue[] = {192, 128, 64, 0}, phase[] = {96, 64, 32, 0};
    for (int i = 0; i < 4; ++i) {
      const int32_t y = 240 - (sine_table[(17 * f + phase[i]) & 511] >> 10);
      EXPECT_GE(y, 209);
      EXPECT_LE(y, 240);
      draw_text(want.get(), 176 + 16 * i, y, std::string(1, letters[i]),
                uint32_t(sample_get(g_show.palette.get(), int32_t((f + hue[i]) % 1536))));
    }
    EXPECT_TRUE(drawn_over(snap.pixels, *want, 160, 190, 256, 256)) << "presentation " << n;
  }
}

TEST(ShowOverlays, PointerAtItsPlaceAndOffScreenByDefault) {
  const int64_t at = scene_first(0) + 19;
  auto picture_at = [](const Snapshot& snap, int x0, int y0) {
    const Image& pic = *g_show.pointer_picture;
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) {
        const uint32_t p = img_get(&pic, x, y);
        if (p && snap.pixels[size_t(x0 + x + 256 * (y0 + y))] != p) return false;
      }
    return true;
  };
  Keeper with({at});
  PlatformOptions o = headless_options(at);
  o.pointer_x = 37;
  o.pointer_y = 41;
  EXPECT_EQ(run_show(o, &with.probe), 0);
  EXPECT_TRUE(picture_at(with.kept.at(at), 37, 41));
  EXPECT_EQ(g_show.mouse->state.window_x, 37);

  // Off-screen by default: the frames differ only under the arrow.
  Keeper without({at});
  EXPECT_EQ(run_show(headless_options(at), &without.probe), 0);
  EXPECT_EQ(g_show.pointer->window_x, -100);
  const std::vector<uint32_t>& a = with.kept.at(at).pixels;
  const std::vector<uint32_t>& b = without.kept.at(at).pixels;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      if (x >= 37 && x < 37 + 16 && y >= 41 && y < 41 + 16) continue;
      ASSERT_EQ(a[size_t(x + 256 * y)], b[size_t(x + 256 * y)]) << x << "," << y;
    }
  EXPECT_NE(a, b);
}

TEST(ShowOverlays, ScrollBandStaysInRows160To254) {
  // The same run with the scroll text switched off ('1' right after the
  // grey fade, in force from the third frame) differs only in the band.
  const int64_t first = scene_first(0) + 2, last = scene_last(0);
  auto frames = [&](const std::string& keys) {
    std::vector<std::vector<uint32_t>> out;
    FrameProbe probe;
    probe.on_frame = [&](int64_t n, const uint32_t* p) {
      if (n >= first) out.emplace_back(p, p + 256 * 256);
    };
    EXPECT_EQ(run_show(headless_options(last, keys), &probe), 0);
    return out;
  };
  const auto with = frames(""), without = frames(std::to_string(scene_first(0) - 1) + ":1");
  ASSERT_EQ(with.size(), without.size());
  int differing_frames = 0;
  int64_t outside = 0;
  for (size_t f = 0; f < with.size(); ++f) {
    bool differs = false;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (with[f][size_t(x + 256 * y)] != without[f][size_t(x + 256 * y)]) {
          differs = true;
          if (y < 160 || y > 254) ++outside;
        }
    differing_frames += differs;
  }
  EXPECT_GT(differing_frames, 600);  // the title, the date and the key help go by
  EXPECT_EQ(outside, 0);
}

TEST(ShowData, PaletteRunsOnceAroundTheWheel) {
  auto p = show_make_palette();
  ASSERT_EQ(p->count, 1536);
  const std::pair<int, uint32_t> cases[] = {{0, 0x00FF00},    {255, 0x00FFFF}, {256, 0x00FFFF},
                                            {511, 0x0000FF}, {767, 0xFF00FF}, {1023, 0xFF0000},
                                            {1024, 0xFF0000}, {1279, 0xFFFF00}, {1535, 0x00FF00}};
  for (auto [i, v] : cases) EXPECT_EQ(uint32_t(sample_get(p.get(), i)), v) << i;
  for (int i = 1; i < 1536; ++i) {
    const uint32_t a = uint32_t(sample_get(p.get(), i - 1)), b = uint32_t(sample_get(p.get(), i));
    int moved = 0;
    for (int sh = 0; sh <= 16; sh += 8) moved += std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
    ASSERT_LE(moved, 1) << i;
  }
}

TEST(ShowData, RasterTableShadesThePaletteIntoBars) {
  EXPECT_EQ(rgb_average(0xFFFFFF, rgb_add_grey(0xFF0000, 64)), 0xFF9F9Fu);
  show_reset();
  g_show.palette = show_make_palette();
  show_raster_setup_first();
  RASTER* r = g_show.raster.get();
  ASSERT_EQ(r->count, 1536);
  EXPECT_EQ(r->speed, -131072);
  EXPECT_EQ(r->colours[15], rgb_average(0xFFFFFF, rgb_add_grey(0x00FF0F, 64)));
  EXPECT_EQ(r->colours[1024], rgb_average(0x404040, rgb_add_grey(0xFF0000, 64)));
  EXPECT_EQ(r->colours[1024 + 31], rgb_average(0x404040, rgb_add_grey(0xFF1F00, 64)));
  show_raster_setup_again();
  EXPECT_EQ(r->speed, -65536);
  show_raster_setup_first();  // the table stays, the speed is set again
  EXPECT_EQ(r, g_show.raster.get());
  EXPECT_EQ(r->speed, -131072);
  show_reset();
}

namespace {
// The scroll text's key help: what the keys do (show_controls.cpp, the
// seeking keys, the window's own F11, Alt+Enter and F12).
const char* const key_help[] = {
    "KEYS: ",           "ESC: QUIT ",         "SPACE: NEXT SCENE ",     "RIGHT: SEEK NEXT SCENE ",
    "LEFT: SEEK SCENE START ", "HOME: SEEK THE START ", "1: SCROLL TEXT ", "4: RASTERS STILL ",
    "5/6: 50/100 F.P.S. ", "8: F.P.S. AND COUNT ", "B: BLUR ",       "F: FADE ",
    "G: GLARE ",        "O: HOLD MUSIC ",     "P: PAUSE ",              "W: BACKGROUND ",
    "F11, ALT+ENTER: FULL SCREEN ", "F12: SCREENSHOT ",
};

std::string scroll_text() {
  const Asset a = asset_get("scrolltext.txt");
  return std::string(reinterpret_cast<const char*>(a.data), a.size);
}
}  // namespace

TEST(ShowData, ScrollTextLayout) {
  const Asset a = asset_get("scrolltext.txt");
  ASSERT_EQ(a.size, 1369u);
  ASSERT_EQ(a.data[a.size], 0);
  const std::string text = scroll_text();
  ASSERT_EQ(text.back(), '\n');
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 71u);
  const std::string b8(8, ' ');
  EXPECT_EQ(lines[0], b8);
  for (size_t i = 0; i < std::size(key_help); ++i) EXPECT_EQ(lines[1 + i], key_help[i]);
  EXPECT_EQ(lines[19], b8);
  EXPECT_EQ(lines[20], "WELCOME TO ZANTRIVO!  ");
  EXPECT_EQ(lines[58], "ARTICLE 28 - ");
  // The rights as LICENSE gives them; no address: there is none.
  EXPECT_EQ(lines[65], "(C) 2026 THE ZANTRIVO DEVELOPERS.  ");
  EXPECT_EQ(lines[66], "RELEASED UNDER THE MIT LICENCE:  ");
  EXPECT_EQ(text.find("EXAMPLE"), std::string::npos);
  EXPECT_EQ(text.find("RESERVED"), std::string::npos);
  EXPECT_EQ(lines[69], "!\"#$%&'()*+,-./0123456789 ");
  EXPECT_EQ(lines[70], std::string(22, ' '));
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const bool heading = i >= 55 && i <= 57;  // the quotation's three heading lines
    if (heading) {
      EXPECT_NE(l.back(), ' ') << i;
      continue;
    }
    EXPECT_EQ(l.back(), ' ') << "line " << i << ": '" << l << "'";
    for (char c : l) EXPECT_FALSE(c >= 'a' && c <= 'z') << "line " << i;
  }
}

// All of the key help has scrolled by (its last letter has left the band)
// by the end of scene four of the first cycle, the last to carry the
// scroll text before the cycle starts again.
TEST(ShowData, TheKeyHelpScrollsByInTheFirstCycle) {
  const std::string text = scroll_text();
  const size_t end = text.find(key_help[std::size(key_help) - 1]);
  ASSERT_NE(end, std::string::npos);
  const size_t last_letter = end + std::strlen(key_help[std::size(key_help) - 1]) - 2;
  const size_t bubbles = 3;
  ASSERT_EQ(show_scenes[bubbles], &bubbles_scene);
  EXPECT_EQ(run_show(headless_options(scene_last(bubbles))), 0);
  ASSERT_TRUE(g_show.scroller);
  const int32_t first_shown = g_show.scroller->cursor->position;
  EXPECT_GT(size_t(first_shown), last_letter) << "the help's last letter is at " << last_letter;
  // ... and not long before: the text starts with it.
  EXPECT_LT(size_t(first_shown), last_letter + 16);
  show_reset();
}
