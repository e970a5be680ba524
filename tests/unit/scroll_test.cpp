#include <gtest/gtest.h>

#include <string>

#include "overlay/scroll.hpp"

namespace {
// A 32 x 32 font whose every cell is filled with its code + 1, so a drawn
// pixel says which letter landed there.
struct CodedFont {
  std::unique_ptr<FONT> font = font_new();
  std::unique_ptr<Image> target = img_new();
  CodedFont() {
    font->glyph_width = font->glyph_height = 32;
    font->strip = img_new();
    img_resize(font->strip.get(), 512, 288);
    for (int32_t y = 0; y < 288; ++y)
      for (int32_t x = 0; x < 512; ++x)
        img_put(font->strip.get(), x, y, uint32_t((y / 32) * 16 + x / 32 + 1));
    img_resize(target.get(), 288, 32);
  }
  int code_at(int x) const { return int(img_get(target.get(), x, 0)) - 1; }
};
}  // namespace

TEST(Scroll, AdvanceSteps) {
  struct Case {
    int32_t speed, offset, want_offset, want_position;
  } cases[] = {
      {4, 0, 4, 0}, {4, 28, 0, 1}, {40, 0, 8, 1}, {-4, 0, 28, 9}, {-4, 8, 4, 0}, {64, 31, 31, 2},
  };
  CodedFont f;
  const char* text = "0123456789";
  for (const auto& c : cases) {
    auto s = scroll_new();
    scroll_set(s.get(), text, f.font.get(), f.target.get());
    s->speed = c.speed;
    s->offset = c.offset;
    scroll_advance(s.get());
    EXPECT_EQ(s->offset, c.want_offset) << c.speed << " from " << c.offset;
    EXPECT_EQ(s->cursor->position, c.want_position) << c.speed << " from " << c.offset;
  }
}

TEST(Scroll, SpeedFourMovesOneLetterEveryEighthAdvance) {
  CodedFont f;
  auto s = scroll_new();
  scroll_set(s.get(), "ABCDEFGH", f.font.get(), f.target.get());
  s->speed = 4;
  for (int i = 1; i <= 16; ++i) {
    scroll_advance(s.get());
    EXPECT_EQ(s->offset, (4 * i) % 32);
    EXPECT_EQ(s->cursor->position, (4 * i) / 32);
  }
}

TEST(Scroll, DrawsElevenLettersFromMinusOffsetAndWraps) {
  CodedFont f;
  auto s = scroll_new();
  EXPECT_EQ(s->cursor->length, 25);
  const std::string text = "\nABCDEFGHIJ";  // 11 letters: the window shows all, then wraps
  scroll_set(s.get(), text.c_str(), f.font.get(), f.target.get());
  EXPECT_EQ(s->width, 288);
  s->speed = 4;
  scroll_advance(s.get());
  scroll_draw(s.get());
  EXPECT_EQ(f.code_at(0), '\n');  // the line feed's own cell, from x = -4
  EXPECT_EQ(f.code_at(27), '\n');
  EXPECT_EQ(f.code_at(28), 'A');
  EXPECT_EQ(f.code_at(287), 'I');  // the eleventh letter starts at 316: off the window
  EXPECT_EQ(s->cursor->position, 0);  // drawing leaves the cursor where it was
  EXPECT_EQ(s->cursor->step, 1);

  s->cursor->position = 10;  // on the last character: the first ones follow
  img_fill(f.target.get(), 0);
  scroll_draw(s.get());
  EXPECT_EQ(f.code_at(0), 'J');
  EXPECT_EQ(f.code_at(28), '\n');
  EXPECT_EQ(f.code_at(60), 'A');
}

TEST(Scroll, MissingPartsAreRefused) {
  CodedFont f;
  auto s = scroll_new();
  scroll_set(s.get(), nullptr, f.font.get(), f.target.get());
  EXPECT_EQ(s->font, nullptr);
  scroll_advance(s.get());  // no font yet: nothing moves
  EXPECT_EQ(s->offset, 0);
  scroll_draw(s.get());
  scroll_advance(nullptr);
  scroll_draw(nullptr);
}
