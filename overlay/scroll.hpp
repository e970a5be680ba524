// SCROLL: moves a text right to left through a window and draws it with a
// bitmap font, letter cells side by side, looping from the text's end to
// its start without a gap. Every byte of the text is drawn as its own cell.
// A missing record, text, cursor, font or target makes the
// "SCROLL error\n" report.
#pragma once
#include <cstdint>
#include <memory>

#include "overlay/cursor.hpp"
#include "overlay/font.hpp"
#include "raster/image.hpp"

struct SCROLL {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;   // the window: the target's width once set
  int32_t speed = 1;   // pixels per advance, to the left
  int32_t offset = 0;  // how far the first visible letter has moved out
  const char* text = "A scroll's default text. ";  // not owned
  std::unique_ptr<CURSOR> cursor;  // index of the first visible letter
  FONT* font = nullptr;     // not owned
  Image* target = nullptr;  // not owned
};

extern bool scroll_report_on;

std::unique_ptr<SCROLL> scroll_new();
// A new cursor over the zero-terminated text; the window becomes the whole
// target; the offset stays as it was.
void scroll_set(SCROLL* scroll, const char* text, FONT* font, Image* target);
void scroll_advance(SCROLL* scroll);
void scroll_draw(SCROLL* scroll);
