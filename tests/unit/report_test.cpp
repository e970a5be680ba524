// Every module's report is silent unless its switch is on, and then prints
// the module's own fixed text.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/numeric.hpp"
#include "overlay/cursor.hpp"
#include "overlay/cursorx.hpp"
#include "overlay/disty.hpp"
#include "overlay/raster.hpp"
#include "overlay/scroll.hpp"
#include "overlay/mouse.hpp"
#include "platform/pointer.hpp"
#include "overlay/font.hpp"
#include "vector/circle.hpp"
#include "vector/lfont.hpp"
#include "vector/list.hpp"
#include "vector/obj2d.hpp"
#include "vector/seg2d.hpp"
#include "vector/vec2d.hpp"

// Each case makes the same null call twice, first with its switch off and then on, so the silence
// is shown to come from the switch and not from a call that finds no fault.
TEST(Reports, SilentByDefaultFixedTextWhenSwitchedOn) {
  struct Case {
    // Points at the module's own global switch, so the loop can set it even through a const Case.
    bool* on;
    std::function<void()> fault;
    // Compared whole, so a second report or another module's text fails too; the wording differs
    // between modules ("error", "Error.").
    const char* text;
  } cases[] = {
      {&img_report_on, [] { img_fill(nullptr, 0); }, "IMG error\n"},
      {&imgfx_report_on, [] { img_fill_rect(nullptr, 0, 0, 1, 1, 0); }, "IMGFX error\n"},
      {&random_report_on, [] { random_next(nullptr); }, "RANDOM error\n"},
      {&list_report_on, [] { list_get(nullptr, 0); }, "LIST error\n"},
      {&vec2d_report_on, [] { vec2d_rotate(nullptr, 1); }, "VEC2D error\n"},
      {&seg2d_report_on, [] { seg2d_draw(nullptr, nullptr); }, "SEG2D error\n"},
      {&obj2d_report_on, [] { obj2d_parse(nullptr); }, "OBJ2D error\n"},
      {&lfont_report_on, [] { lfont_draw_char(nullptr); }, "LFONT Error.\n"},
      {&circle_report_on, [] { circle_overlaps(nullptr, nullptr); }, "CIRCLE error\n"},
      {&font_report_on, [] { font_draw_char(nullptr); }, "FONT Error.\n"},
      {&cursor_report_on, [] { cursor_step(nullptr); }, "CURSOR Error.\n"},
      {&windpy_report_on, [] { windpy_show(nullptr, nullptr); }, "WINDPY error\n"},
      {&winkbd_report_on, [] { winkbd_poll(nullptr); }, "WINKBD error\n"},
      {&winptr_report_on, [] { winptr_read(nullptr); }, "WINPTR error\n"},
      {&mouse_report_on, [] { mouse_draw(nullptr); }, "MOUSE error\n"},
      {&scroll_report_on, [] { scroll_draw(nullptr); }, "SCROLL error\n"},
      {&disty_report_on, [] { disty_advance(nullptr); }, "DISTY error\n"},
      {&cursorx_report_on, [] { cursorx_next(nullptr); }, "CURSORX Error.\n"},
      {&raster_report_on, [] { raster_advance(nullptr); }, "RASTER error\n"},
  };
  for (const auto& c : cases) {
    // GetCapturedStdout ends a capture, so each of the two calls needs its own; googletest allows
    // one stdout capture at a time.
    testing::internal::CaptureStdout();
    c.fault();
    // An EXPECT lets a mismatch still reach the line that turns the switch off, so later cases
    // start silent. The text is added to name the module, which an empty string would not.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.text;
    *c.on = true;
    testing::internal::CaptureStdout();
    c.fault();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    *c.on = false;
  }
}
