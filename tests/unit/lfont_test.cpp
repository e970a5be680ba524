/*
 * Exercises glyph drawing through a font record: a font text is parsed into a list of vector
 * objects, the record is pointed at that list and at a target image, and each drawn character is
 * judged by the pixels it leaves and by how far the pen moved. A synthetic font of coloured dots
 * lets the hex output be read back as character codes. The record receives raw pointers, so the
 * list and the image must stay alive for as long as it draws with them.
 */
#include "vector/lfont.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/assets.hpp"
#include "tests/unit/lit_pixels.hpp"
#include "vector/obj2d.hpp"

namespace {
Obj2dList builtin_font() {
  const Asset a = asset_get("font16.txt");
  return obj2d_parse(reinterpret_cast<const char*>(a.data), a.size);
}

// 256 one-pixel glyphs; glyph n marks the pen's pixel with colour n + 1, so
// the drawn codes can be read back from the picture.
Obj2dList marker_font() {
  std::string text;
  for (int n = 0; n < 256; ++n) {
    char line[64];
    // Glyph 0x43 gets colour $44, so a drawn 'C' leaves 0x44 in the image. Without the added 1,
    // glyph 0 would be as black as the background.
    std::snprintf(line, sizeof line, "{ color $%X s 0 0 0 0 }\n", n + 1);
    text += line;
  }
  return obj2d_parse(text.c_str());
}

// Colours are left out and list order is kept, so two glyphs give the same string only if their
// lines agree in order and direction.
std::string segments_of(const OBJ2D* o) {
  std::string out;
  for (int32_t k = 0; k < o->segments->count; ++k) {
    const auto* s = list_get_as<SEG2D>(o->segments.get(), k);
    out += std::to_string(s->start->x) + "," + std::to_string(s->start->y) + "," +
           std::to_string(s->end->x) + "," + std::to_string(s->end->y) + " ";
  }
  return out;
}
}  // namespace

TEST(BuiltInFont, HasEveryGlyphAtItsCode) {
  const Asset a = asset_get("font16.txt");
  ASSERT_NE(a.data, nullptr);
  const std::string text(reinterpret_cast<const char*>(a.data), a.size);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("\nname font2D-16\n"), std::string::npos);
  EXPECT_NE(text.find("\nversion 20141001\n"), std::string::npos);
  EXPECT_NE(text.find("\ntype 2D\n"), std::string::npos);

  Obj2dList font = builtin_font();
  ASSERT_EQ(font->count, 256);
  for (int32_t code = 0; code < 256; ++code) {
    const auto* g = list_get_as<OBJ2D>(font.get(), code);
    ASSERT_NE(g, nullptr) << code;
    // Stays empty for codes below 32 and above 127, whose glyphs must have no name. The lower-case
    // range is tested before the wider 33 to 125 that contains it, so 'a' (97) expects the name
    // "A" (65).
    std::string want;
    if (code == 32) want = "space";
    else if (code >= 97 && code <= 122) want = std::string(1, char(code - 32));
    else if (code >= 33 && code <= 125) want = std::string(1, char(code));
    else if (code == 126) want = "smileFace";
    else if (code == 127) want = "ESC";
    EXPECT_EQ(g->name, want) << code;
    // The space is the one named glyph without strokes, hence 33 here and not 32.
    const bool drawn = code >= 33 && code <= 127;
    EXPECT_EQ(g->segments->count > 0, drawn) << code;
    EXPECT_EQ(g->points->count, 2 * g->segments->count) << code;
    for (int32_t k = 0; k < g->points->count; ++k) {
      const auto* p = list_get_as<VEC2D>(g->points.get(), k);
      // With x at most 14, column 15 of a 16-pixel cell stays clear at scale 1, which keeps
      // neighbouring characters apart.
      EXPECT_TRUE(p->x >= 0 && p->x <= 14 && p->y >= 0 && p->y <= 15) << code;
      EXPECT_EQ(p->colour, 0xFFFFFFu) << code;
    }
  }
  // Lower case repeats the capitals' shapes.
  for (int32_t code = 'a'; code <= 'z'; ++code)
    EXPECT_EQ(segments_of(list_get_as<OBJ2D>(font.get(), code)),
              segments_of(list_get_as<OBJ2D>(font.get(), code - 32)))
        << char(code);
}

TEST(BuiltInFont, HexDigitsDrawDistinctPictures) {
  Obj2dList font = builtin_font();
  auto f = lfont_new();
  f->glyphs = font.get();
  std::set<PixelSet> seen;
  for (const char c : std::string("0123456789ABCDEFZRV")) {
    auto im = blank_image(16, 16);
    f->target = im.get();
    // Drawing moves the pen 16 to the right, which would put the next glyph outside this 16-pixel
    // image.
    f->position->x = 0;
    f->code = c;
    lfont_draw_char(f.get());
    const PixelSet lit = lit_pixels(*im);
    EXPECT_GT(lit.size(), 10u) << c;
    // A set refuses an element it already holds, so a failed insert means two characters lit
    // exactly the same pixels.
    EXPECT_TRUE(seen.insert(lit).second) << c << " looks like another glyph";
  }
}

TEST(Lfont, PenAdvance) {
  Obj2dList font = builtin_font();
  auto im = blank_image(64, 32);
  auto f = lfont_new();
  EXPECT_EQ(f->advance->x, 16);
  EXPECT_EQ(f->advance->y, 16);
  EXPECT_EQ(f->scale->x, 1);
  f->glyphs = font.get();
  f->target = im.get();
  struct Case {
    int32_t code, scale, moved;
    bool draws;
  } cases[] = {
      {32, 1, 16, false},  // space: nothing drawn, one cell
      {130, 1, 16, false},  // an empty glyph
      {65, 1, 16, true},
      {65, 2, 32, true},
      {65, 3, 48, true},
      {256, 1, 0, false},  // no such glyph: the pen stays
      {-1, 1, 0, false},
  };
  for (const auto& c : cases) {
    img_fill(im.get(), 0);
    *f->position = {5, 7, 0};
    f->scale->x = f->scale->y = c.scale;
    f->code = c.code;
    lfont_draw_char(f.get());
    // The step is the advance times the scale: at scale 3 the pen goes from 5 to 5 + 16 * 3 = 53.
    EXPECT_EQ(f->position->x, 5 + c.moved) << c.code;
    EXPECT_EQ(f->position->y, 7) << c.code;
    EXPECT_EQ(!lit_pixels(*im).empty(), c.draws) << c.code;
  }
  // The glyph takes the font's transform.
  const auto* a = list_get_as<OBJ2D>(font.get(), 65);
  // These values date from the case {65, 3}: the pen's x before it advanced, and that case's
  // scale. The two later cases find no glyph, so they leave this one untouched.
  EXPECT_EQ(a->position->x, 5);
  EXPECT_EQ(a->scale->x, 3);

  // Without a target nothing is drawn but the pen moves; without glyphs,
  // or on a null glyph, it stays.
  f->scale->x = 1;
  f->code = 65;
  f->target = nullptr;
  f->position->x = 0;
  lfont_draw_char(f.get());
  EXPECT_EQ(f->position->x, 16);
  auto holes = list_new();
  // One null entry makes code 0 a valid index with no glyph behind it, unlike 256 or -1 above.
  list_push(holes.get(), nullptr);
  f->glyphs = holes.get();
  f->code = 0;
  lfont_draw_char(f.get());
  EXPECT_EQ(f->position->x, 16);
  f->glyphs = nullptr;
  lfont_draw_char(f.get());
  EXPECT_EQ(f->position->x, 16);
  lfont_draw_char(nullptr);
  lfont_set_colour(nullptr, 1);
  lfont_set_colour(f.get(), 1);
}

TEST(Lfont, HexDigits) {
  Obj2dList font = marker_font();
  // Eight digits of 16 pixels fill the width exactly, and one row is enough because a marker glyph
  // lights a single pixel.
  auto im = blank_image(128, 1);
  auto f = lfont_new();
  f->glyphs = font.get();
  f->target = im.get();
  auto drawn = [&](int digits) {
    std::string out;
    // Digit i was drawn with the pen at x = 16 * i, so one pixel per cell, less the 1 added in
    // marker_font, gives its character code.
    for (int i = 0; i < digits; ++i) out += char(img_get(im.get(), 16 * i, 0) - 1);
    return out;
  };
  struct Case {
    int width;
    uint32_t value;
    const char* want;
  } cases[] = {
      {8, 0x3C, "3C"},          {8, 0x1FF, "FF"},  {8, 50, "32"},
      {16, 0xBEEF, "BEEF"},     {16, 0x12345, "2345"},
      {32, 255, "000000FF"},    {32, 0, "00000000"}, {32, 0x89ABCDEF, "89ABCDEF"},
  };
  for (const auto& c : cases) {
    img_fill(im.get(), 0);
    f->position->x = 0;
    if (c.width == 8) lfont_draw_hex8(f.get(), c.value);
    if (c.width == 16) lfont_draw_hex16(f.get(), c.value);
    if (c.width == 32) lfont_draw_hex32(f.get(), c.value);
    // Each digit stands for four bits, so width 16 prints 4 digits and moves the pen by 64;
    // 0x12345 loses its leading 1 there.
    const int digits = c.width / 4;
    EXPECT_EQ(drawn(digits), c.want) << c.value;
    EXPECT_EQ(f->position->x, 16 * digits) << c.value;
  }
  lfont_draw_hex32(nullptr, 1);
}

TEST(Lfont, SetColourPaintsEveryGlyph) {
  Obj2dList font = builtin_font();
  list_push(font.get(), nullptr);  // null glyphs are skipped
  auto f = lfont_new();
  f->glyphs = font.get();
  lfont_set_colour(f.get(), 0x123456);
  auto im = blank_image(256, 16);
  f->target = im.get();
  for (const char* c = "ZERV0123456789ABCDEF!?"; *c; ++c) {
    f->code = *c;
    lfont_draw_char(f.get());
  }
  EXPECT_EQ(lit_colours(*im), (std::set<uint32_t>{0x123456}));
  // Stops at 256 to leave out the null entry pushed above, which sits at index 256 and could not
  // be dereferenced.
  for (int32_t code = 0; code < 256; ++code)
    EXPECT_EQ(list_get_as<OBJ2D>(font.get(), code)->colour, 0x123456u);
}
