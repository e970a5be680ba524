/*
 * Each advance adds the speed to a pixel offset and turns whole glyph widths into cursor steps;
 * each draw shifts the letters left by the offset and walks the same cursor across the window.
 * Drawing therefore has to put the cursor back afterwards. Without a font both only report an
 * error.
 */
#include "overlay/scroll.hpp"

#include <cstring>

#include "raster/report.hpp"

bool scroll_report_on = false;

namespace {
void scroll_error() { report(scroll_report_on, "SCROLL error\n"); }

std::unique_ptr<CURSOR> cursor_over(const char* text) {
  auto c = cursor_new();
  cursor_set(c.get(), text, int32_t(std::strlen(text)), 1);
  return c;
}

// The glyph width, or 0 when the scroller cannot move or draw.
int32_t glyph_width(const SCROLL* s) {
  if (!s || !s->cursor || !s->font || s->font->glyph_width <= 0) {
    scroll_error();
    return 0;
  }
  return s->font->glyph_width;
}
}  // namespace

std::unique_ptr<SCROLL> scroll_new() {
  auto s = std::make_unique<SCROLL>();
  s->cursor = cursor_over(s->text);
  return s;
}

void scroll_set(SCROLL* scroll, const char* text, FONT* font, Image* target) {
  if (!scroll || !text || !font || !target) {
    scroll_error();
    return;
  }
  scroll->text = text;
  scroll->cursor = cursor_over(text);
  scroll->font = font;
  scroll->target = target;
  scroll->x = scroll->y = 0;
  scroll->width = target->width;
}

void scroll_advance(SCROLL* scroll) {
  const int32_t w = glyph_width(scroll);
  if (!w) return;
  int64_t offset = int64_t{scroll->offset} + scroll->speed;
  // Division and remainder truncate towards zero, as in the original walk.
  if (offset >= w) {
    scroll->cursor->step = int32_t(offset / w);
    cursor_step(scroll->cursor.get());
    offset %= w;
  } else if (offset < 0) {
    // With w 8, a sum of -3 steps back 1 letter and leaves 5; exactly -8 steps back 2 and leaves
    // 8, the same picture as 1 and 0.
    scroll->cursor->step = int32_t(offset / w - 1);
    cursor_step(scroll->cursor.get());
    offset = offset % w + w;
  }
  scroll->offset = int32_t(offset);
}

void scroll_draw(SCROLL* scroll) {
  const int32_t w = glyph_width(scroll);
  if (!w || !scroll->cursor->data || scroll->cursor->length <= 0) {
    // A zero width was already reported by glyph_width.
    if (w) scroll_error();
    return;
  }
  FONT* font = scroll->font;
  CURSOR* cursor = scroll->cursor.get();
  font->x = int32_t(int64_t{scroll->x} - scroll->offset);
  font->y = scroll->y;
  font->target = scroll->target;
  // Two spare cells cover the division's remainder and the part moved out on the left: 250 pixels
  // at glyph width 32 give 9.
  const int32_t letters = scroll->width / w + 2;
  cursor_mark(cursor);
  cursor->step = 1;
  for (int32_t i = 0; i < letters; ++i) {
    font->code = static_cast<signed char>(cursor->data[cursor->position]);
    font_draw_char(font);
    cursor_step(cursor);
  }
  cursor_restore(cursor);
}
