// The window's on-screen display: its help says what --help's key table
// says, a note shows whole then fades, and every layer fits its window,
// drawn in whole pixels of two colours only (the box and the text) at any
// size.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/command_line.hpp"
#include "backends/osd.hpp"

namespace {
std::set<std::string> names(const std::string& keys) {
  std::set<std::string> out;
  for (size_t at = 0;;) {
    const size_t comma = keys.find(", ", at);
    out.insert(keys.substr(at, comma - at));
    if (comma == std::string::npos) return out;
    at = comma + 2;
  }
}

// The colours a layer holds: exactly the box's and the text's (the help's
// keys have their own), never a blend of them.
std::set<uint32_t> colours(const OsdLayer& l) { return {l.argb.begin(), l.argb.end()}; }
}  // namespace

TEST(Osd, TheHelpListsTheKeysOfHelp) {
  std::set<std::string> table, help;
  for (size_t k = 0; k < key_count; ++k)
    if (key_table[k].builds & option_linux)
      for (const std::string& n : names(key_table[k].key)) table.insert(n);
  for (size_t k = 0; k < osd_help_count; ++k)
    for (const std::string& n : names(osd_help[k].keys)) help.insert(n);
  EXPECT_EQ(table, help);
}

TEST(Osd, ANoteShowsThenFades) {
  Osd osd;
  EXPECT_EQ(osd.note_alpha(0), 0);
  const uint32_t t = 4000000000u;  // the clock wraps: only differences count
  osd.note("Paused", t);
  EXPECT_EQ(osd.note_alpha(t), 255);
  EXPECT_EQ(osd.note_alpha(t + Osd::note_ms - 1), 255);
  uint8_t before = 255;
  for (uint32_t ms = Osd::note_ms; ms < Osd::note_ms + Osd::fade_ms; ms += 50) {
    const uint8_t a = osd.note_alpha(t + ms);
    EXPECT_LE(a, before) << ms;
    before = a;
  }
  EXPECT_LT(osd.note_alpha(t + Osd::note_ms + Osd::fade_ms / 2), 255);
  EXPECT_GT(osd.note_alpha(t + Osd::note_ms + Osd::fade_ms / 2), 0);
  EXPECT_EQ(osd.note_alpha(t + Osd::note_ms + Osd::fade_ms), 0);
}

// What a window must draw again: a new note, each step of a fade, the
// help coming and going; nothing once it has drawn what there is.
TEST(Osd, AWindowRedrawsOnlyWhatChanged) {
  Osd osd;
  EXPECT_FALSE(osd.changed(100));
  osd.note("Blur on", 100);
  EXPECT_TRUE(osd.changed(100));
  osd.drawn(100);
  EXPECT_FALSE(osd.changed(200));
  osd.note("Blur off", 300);
  EXPECT_TRUE(osd.changed(300));
  osd.drawn(300);
  EXPECT_TRUE(osd.changed(300 + Osd::note_ms + 10));
  osd.drawn(300 + Osd::note_ms + Osd::fade_ms);
  EXPECT_FALSE(osd.changed(300 + Osd::note_ms + Osd::fade_ms + 1000));
  osd.toggle_help();
  EXPECT_TRUE(osd.changed(5000));
  osd.drawn(5000);
  EXPECT_FALSE(osd.changed(6000));
  osd.toggle_help();
  EXPECT_TRUE(osd.changed(6000));
}

TEST(Osd, LayersFitTheirWindowInWholePixelsOfTwoColours) {
  const struct {
    int32_t w, h;
  } windows[] = {{256, 256}, {512, 512}, {768, 768}, {2048, 256}, {1920, 1080}, {300, 2000}};
  for (const auto& win : windows) {
    for (const std::string text : {"Scene 5 \u00b7 Water and sparks", "Paused", "50 fps", "Volume 70 %"}) {
      Osd osd;
      osd.note(text, 0);
      const OsdLayer& l = osd.note_layer(win.w, win.h);
      ASSERT_GT(l.w, 0);
      EXPECT_GE(l.x, 0);
      EXPECT_GE(l.y, 0);
      EXPECT_LE(l.x + l.w, win.w) << text << " in " << win.w;
      EXPECT_LE(l.y + l.h, win.h) << text << " in " << win.h;
      EXPECT_EQ(l.argb.size(), size_t(l.w) * size_t(l.h));
      EXPECT_EQ(colours(l), (std::set<uint32_t>{0xB8000000, 0xFFFFFFFF})) << text;
    }
    Osd osd;
    const OsdLayer& help = osd.help_layer(win.w, win.h);
    EXPECT_GE(help.x, 0);
    EXPECT_GE(help.y, 0);
    EXPECT_LE(help.x + help.w, win.w);
    EXPECT_LE(help.y + help.h, win.h);
    EXPECT_EQ(colours(help), (std::set<uint32_t>{0xB8000000, 0xFFFFFFFF, 0xFFFFE070}));
  }
}

// Drawn at the window's pixels, the text grows with the window and is no
// scaled-up copy of a small one: at three times the size its strokes are
// not three-pixel blocks.
TEST(Osd, TheTextIsDrawnAtTheWindowsOwnPixels) {
  Osd small, large;
  small.note("Paused", 0);
  large.note("Paused", 0);
  const OsdLayer& a = small.note_layer(256, 256);
  const OsdLayer& b = large.note_layer(768, 768);
  EXPECT_NEAR(double(b.w) / a.w, 3.0, 0.05);
  EXPECT_NEAR(double(b.h) / a.h, 3.0, 0.05);
  bool unaligned = false;
  for (int32_t y = 0; y + 3 <= b.h && !unaligned; y += 3)
    for (int32_t x = 0; x + 3 <= b.w && !unaligned; x += 3) {
      const uint32_t c = b.argb[size_t(y) * size_t(b.w) + size_t(x)];
      for (int32_t dy = 0; dy < 3; ++dy)
        for (int32_t dx = 0; dx < 3; ++dx)
          if (b.argb[size_t(y + dy) * size_t(b.w) + size_t(x + dx)] != c) unaligned = true;
    }
  EXPECT_TRUE(unaligned);
  // The same text gives the same picture: a window may keep its copy.
  const uint64_t serial = b.serial;
  EXPECT_EQ(large.note_layer(768, 768).serial, serial);
  large.note("Playing", 10);
  EXPECT_NE(large.note_layer(768, 768).serial, serial);
}

// A letter's strokes are where the font puts them: "I" is an upright
// stroke with a short bar at each end, in the middle of its cell.
TEST(Osd, LettersAreTheFontsStrokes) {
  int32_t w = 0, h = 0;
  osd_text_size("III", 1.0, w, h);
  EXPECT_EQ(w, 45);
  EXPECT_EQ(h, 16);
  Osd osd;
  osd.note("I", 0);
  const OsdLayer& l = osd.note_layer(341, 341);  // a unit of one pixel
  ASSERT_EQ(l.h, 26);
  int lit = 0, lit_rows = 0;
  for (int32_t y = 0; y < l.h; ++y) {
    int row = 0;
    for (int32_t x = 0; x < l.w; ++x) row += l.argb[size_t(y) * size_t(l.w) + size_t(x)] == 0xFFFFFFFF;
    lit += row;
    lit_rows += row > 0;
  }
  EXPECT_GE(lit_rows, 12);
  EXPECT_LE(lit, 3 * 16);
}
