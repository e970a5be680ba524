// Frame finishing: the pointer and the vector-text overlays go into the
// picture, the post-effects into the two work images, the frame is
// presented, and the background mode prepares the next one.
#include <iterator>

#include "audio/sample.hpp"
#include "platform/display.hpp"
#include "overlay/mouse.hpp"
#include "platform/pointer.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "show/show.hpp"
#include "vector/lfont.hpp"
#include "vector/obj2d.hpp"

void show_draw_pointer() {
  winptr_read(g_show.pointer);
  mouse_update(g_show.mouse.get());
  mouse_draw(g_show.mouse.get());
}

namespace {
void set_pen(LFONT* font, int32_t x, int32_t y) {
  font->position->x = x;
  font->position->y = y;
}
}  // namespace

void show_draw_rate() {
  Show& s = g_show;
  LFONT* font = s.font16.get();
  if (!s.rate_on || !font || !s.timer) return;
  s.overlay_drawn = true;
  // The digits keep whatever colour the logo letters left on the glyphs.
  font->scale->x = font->scale->y = 1;
  font->angle = 0;
  set_pen(font, 0, 0);
  font->target = s.screen.get();
  lfont_draw_hex8(font, uint32_t(s.timer->shown_rate));
  set_pen(font, 0, 16);
  lfont_draw_hex32(font, uint32_t(s.timer->frame_count));
}

namespace {
// What lfont_set_colour does to the one glyph of `code`.
void colour_glyph(LFONT* font, int32_t code, uint32_t colour) {
  if (!font->glyphs || code < 0 || code >= font->glyphs->count) return;
  if (auto* glyph = static_cast<OBJ2D*>(font->glyphs->items[size_t(code)])) obj2d_set_colour(glyph, colour);
}
}  // namespace

void show_draw_logo() {
  Show& s = g_show;
  LFONT* font = s.font16.get();
  if (!font || !s.timer) return;
  struct Letter {
    int32_t code;
    uint32_t palette_offset, phase_offset;
  };
  static constexpr Letter logo[] = {{'Z', 192, 96}, {'E', 128, 64}, {'R', 64, 32}, {'V', 0, 0}};
  const uint32_t f = uint32_t(s.timer->frame_count);
  const int32_t colours = s.palette ? s.palette->count : 0;
  font->angle = 0;
  font->scale->x = font->scale->y = 1;
  font->position->x = 176;
  for (const Letter& l : logo) {
    if (colours > 0) {
      const uint32_t c = uint32_t(sample_get(s.palette.get(), int32_t((f + l.palette_offset) % uint32_t(colours))));
      // Each letter colours the whole font, but only the last colouring is
      // ever seen on a glyph not drawn here: the others colour their own.
      if (&l != &logo[std::size(logo) - 1])
        colour_glyph(font, l.code, c);
      else
        lfont_set_colour(font, c);
    }
    // The first half of the table only: each letter hops up from y = 240.
    font->position->y = 240 - (sine_table[(17u * f + l.phase_offset) & 511u] >> 10);
    font->code = l.code;
    lfont_draw_char(font);
  }
}

void show_finish_frame() {
  show_present_frame();
  show_prepare_background();
}

void show_present_frame() {
  Show& s = g_show;
  // The effects work on copies: screen itself never receives them. Each
  // filter writes every pixel of its output, so a pass that is off would
  // only copy its input along: the next pass reads that input directly.
  const Image* shown = s.screen.get();
  if (s.glare_on) {
    img_glare_h(shown, s.work_a.get(), 3);
    shown = s.work_a.get();
  }
  if (s.blur_on) {
    img_blur_h(shown, s.work_b.get());
    shown = s.work_b.get();
  }
  windpy_show(s.display.get(), shown);
}

void show_prepare_background() {
  Show& s = g_show;
  switch (s.background_mode) {
    case 0: img_fill(s.screen.get(), 0x000000); break;
    case 1: img_fill(s.screen.get(), 0xFFFFFF); break;
    case 2: img_fill(s.screen.get(), s.backdrop_colour); break;
    default:
      if (s.fade_on) img_sub_color(s.screen.get(), s.fade_colour);
      break;
  }
}
