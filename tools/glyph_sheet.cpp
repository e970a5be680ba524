// Renders every glyph of a vector-font text into one sheet image, through
// the same reader and font code the show uses, to look at the glyphs.
//   glyph_sheet OUT.ppm [FONT.txt]
// Without FONT.txt it renders the built-in font16.txt. Top: the 256 codes
// in a 16 x 16 table at twice the size, each cell's 15 x 16 grid shaded.
// Below: sample lines at 1x, 2x and 3x, and the logo word turned.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/assets.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/pnm.hpp"
#include "vector/lfont.hpp"
#include "vector/obj2d.hpp"

namespace {
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "glyph_sheet: %s\n", message.c_str());
  std::exit(1);
}

void write_line(LFONT* font, int32_t x, int32_t y, int32_t scale, const char* text) {
  font->position->x = x;
  font->position->y = y;
  font->scale->x = font->scale->y = scale;
  for (const char* c = text; *c; ++c) {
    font->code = uint8_t(*c);
    lfont_draw_char(font);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) fail("usage: glyph_sheet OUT.ppm [FONT.txt]");
  std::string text;
  if (argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) fail(std::string("cannot read ") + argv[2]);
    text.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    const Asset a = asset_get("font16.txt");
    if (!a.data) fail("no built-in font16.txt");
    text.assign(reinterpret_cast<const char*>(a.data), a.size);
  }
  Obj2dList glyphs = obj2d_parse(text.data(), text.size());
  std::printf("%d objects\n", glyphs->count);

  constexpr int32_t cell = 40, scale = 2;
  auto sheet = img_new();
  img_resize(sheet.get(), 16 * cell, 16 * cell + 220);
  for (int32_t n = 0; n < 256; ++n) {
    const int32_t x0 = (n % 16) * cell + 4, y0 = (n / 16) * cell + 4;
    img_fill_rect(sheet.get(), x0, y0, 15 * scale, 16 * scale, 0x202838);
  }
  auto font = lfont_new();
  font->glyphs = glyphs.get();
  font->target = sheet.get();
  for (int32_t n = 0; n < 256 && n < glyphs->count; ++n) {
    font->code = n;
    font->position->x = (n % 16) * cell + 4;
    font->position->y = (n / 16) * cell + 4;
    font->scale->x = font->scale->y = scale;
    lfont_draw_char(font.get());
  }
  const int32_t y = 16 * cell + 8;
  write_line(font.get(), 4, y, 1, "0123456789ABCDEF 00000032 ZERV");
  write_line(font.get(), 4, y + 20, 1, "THE QUICK BROWN FOX JUMPS");
  write_line(font.get(), 4, y + 40, 1, "OVER THE LAZY DOG. 0O 1I 5S 8B 2Z");
  write_line(font.get(), 4, y + 60, 1, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x7F");
  write_line(font.get(), 4, y + 80, 2, "0123456789ABCDEF");
  write_line(font.get(), 4, y + 120, 3, "ZERV 3C");
  lfont_set_colour(font.get(), 0xFFD040);
  font->angle = 48;
  write_line(font.get(), 420, y + 120, 2, "ZERV");
  if (!img_write_ppm(sheet.get(), argv[1])) fail(std::string("cannot write ") + argv[1]);
  return 0;
}
