#include "backends/osd.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/assets.hpp"

// The keys of --help (app/command_line.cpp) spelled the same, for the
// check that the two agree; the actions short enough for a 256-pixel
// window.
const OsdHelpLine osd_help[] = {
    {"Escape", "quit"},
    {"Space", "next scene"},
    {"Right", "seek next scene"},
    {"Left", "seek scene start"},
    {"Home", "seek the start"},
    {"1", "scroll text"},
    {"4", "raster bars still"},
    {"5, 6", "50, 100 fps"},
    {"8", "rate and count"},
    {"B, F, G", "blur, fade, glare"},
    {"O", "hold the music"},
    {"P", "pause"},
    {"W", "background"},
    {"F11", "fullscreen"},
    {"Alt+Enter", "fullscreen"},
    {"F12", "screenshot"},
    {"M", "mute"},
    {"-, +", "volume"},
    {"9, 0", "volume"},
    {"H, ?", "this help"},
};
const size_t osd_help_count = sizeof osd_help / sizeof osd_help[0];

namespace {
// Font units: a glyph's cell is 16 tall, and the pen moves 15 a letter
// (the strokes stay within 1 to 13 across).
constexpr double advance = 15, line_height = 20;
// The note and the help sit this far from the window's edges, their text
// this far inside their box.
constexpr double margin = 6, padding = 5;
constexpr uint32_t text_colour = 0xFFFFFFFF, key_colour = 0xFFFFE070, box_colour = 0xB8000000;

struct Segment {
  int8_t x0, y0, x1, y1;
};

// assets/font16.txt: a glyph per "{ ... }" entry, in code order, made of
// "s x0, y0, x1, y1" strokes.
const std::vector<std::vector<Segment>>& font() {
  static const std::vector<std::vector<Segment>> glyphs = [] {
    std::vector<std::vector<Segment>> g;
    const Asset a = asset_get("font16.txt");
    const char* p = reinterpret_cast<const char*>(a.data);
    const char* end = p + a.size;
    while (p && p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      const std::string line(p, nl ? nl : end);
      p = nl ? nl + 1 : end;
      if (line.rfind("{", 0) == 0) g.emplace_back();
      int x0, y0, x1, y1;
      if (!g.empty() && std::sscanf(line.c_str(), "s %d, %d, %d, %d", &x0, &y0, &x1, &y1) == 4)
        g.back().push_back({int8_t(x0), int8_t(y0), int8_t(x1), int8_t(y1)});
    }
    return g;
  }();
  return glyphs;
}

// The text's letters as glyph codes: ASCII as it is (the font's small
// letters are capitals), the middle dot as -1, anything else as '?'.
std::vector<int> letters(const std::string& text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB7) {
      out.push_back(-1);
      ++i;
    } else if (c >= 0xC0) {
      out.push_back('?');  // a character's first byte; the rest are skipped
    }
  }
  return out;
}

struct Canvas {
  int32_t w, h;
  std::vector<uint32_t>& px;
  void fill(int32_t x, int32_t y, int32_t fw, int32_t fh, uint32_t c) {
    const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
    const int32_t x1 = std::min(w, x + fw), y1 = std::min(h, y + fh);
    for (int32_t yy = y0; yy < y1; ++yy)
      std::fill(px.begin() + yy * w + x0, px.begin() + yy * w + std::max(x0, x1), c);
  }
};

// A stroke from (x0, y0) to (x1, y1) in pixels, a square pen of `pen`
// whole pixels at each step.
void stroke(Canvas& c, double x0, double y0, double x1, double y1, int32_t pen, uint32_t colour) {
  const int32_t steps = int32_t(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
  for (int32_t i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    const int32_t x = int32_t(std::lround(x0 + (x1 - x0) * t - (pen - 1) / 2.0));
    const int32_t y = int32_t(std::lround(y0 + (y1 - y0) * t - (pen - 1) / 2.0));
    c.fill(x, y, pen, pen, colour);
  }
}

int32_t pen_for(double unit) { return std::max(1, int32_t(std::lround(unit * 1.2))); }

// Draws the text with its first cell's top left at (x, y) pixels.
void draw_text(Canvas& c, double x, double y, const std::string& text, double unit, uint32_t colour) {
  const auto& glyphs = font();
  const int32_t pen = pen_for(unit);
  for (const int code : letters(text)) {
    if (code == -1) {
      // The middle dot, which the font lacks: a square at the letters'
      // middle height.
      const int32_t size = std::max(pen, int32_t(std::lround(2 * unit)));
      c.fill(int32_t(std::lround(x + 7 * unit - size / 2.0)), int32_t(std::lround(y + 8 * unit - size / 2.0)), size,
             size, colour);
    } else if (code >= 0 && size_t(code) < glyphs.size()) {
      for (const Segment& s : glyphs[size_t(code)])
        stroke(c, x + s.x0 * unit, y + s.y0 * unit, x + s.x1 * unit, y + s.y1 * unit, pen, colour);
    }
    x += advance * unit;
  }
}

double text_units(const std::string& text) { return double(letters(text).size()) * advance; }

// Font units to pixels for a window of w x h: a quarter more than the
// picture's pixels at --scale 1 (so 0.75 a unit in a 256-pixel window),
// less where `units_w` x `units_h` would not fit.
double unit_for(int32_t w, int32_t h, double units_w, double units_h) {
  const double base = std::min(w, h) / (256.0 / 0.75);
  return std::min({base, w / units_w, h / units_h});
}

void make_layer(OsdLayer& l, int32_t x, int32_t y, int32_t w, int32_t h) {
  static uint64_t made = 0;
  l.serial = ++made;
  l.x = x;
  l.y = y;
  l.w = std::max(0, w);
  l.h = std::max(0, h);
  l.argb.assign(size_t(l.w) * size_t(l.h), box_colour);
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}
}  // namespace

void osd_text_size(const std::string& text, double unit, int32_t& w, int32_t& h) {
  w = int32_t(std::lround(text_units(text) * unit));
  h = int32_t(std::lround(16 * unit));
}

void Osd::note(const std::string& text, uint32_t now) {
  text_ = text;
  since_ = now;
  noted_ = !text.empty();
}

uint8_t Osd::note_alpha(uint32_t now) const {
  if (!noted_) return 0;
  const uint32_t age = now - since_;
  if (age < note_ms) return 255;
  if (age >= note_ms + fade_ms) return 0;
  return uint8_t(255 - (age - note_ms) * 255 / fade_ms);
}

const OsdLayer& Osd::note_layer(int32_t w, int32_t h) {
  if (text_ == note_for_ && w == note_w_ && h == note_h_) return note_;
  note_for_ = text_;
  note_w_ = w;
  note_h_ = h;
  if (text_.empty() || w <= 0 || h <= 0) {
    note_ = OsdLayer{};
    return note_;
  }
  const double units_w = text_units(text_) + 2 * (padding + margin), units_h = 16 + 2 * (padding + margin);
  const double unit = unit_for(w, h, units_w, units_h);
  const int32_t inset = int32_t(std::lround(margin * unit));
  make_layer(note_, inset, inset, int32_t(std::lround((text_units(text_) + 2 * padding) * unit)),
             int32_t(std::lround((16 + 2 * padding) * unit)));
  Canvas c{note_.w, note_.h, note_.argb};
  draw_text(c, padding * unit, padding * unit, text_, unit, text_colour);
  return note_;
}

const OsdLayer& Osd::help_layer(int32_t w, int32_t h) {
  if (w == help_w_ && h == help_h_ && !help_layer_.argb.empty()) return help_layer_;
  help_w_ = w;
  help_h_ = h;
  if (w <= 0 || h <= 0) {
    help_layer_ = OsdLayer{};
    return help_layer_;
  }
  size_t key_letters = 0, action_letters = 0;
  for (size_t k = 0; k < osd_help_count; ++k) {
    key_letters = std::max(key_letters, letters(osd_help[k].keys).size());
    action_letters = std::max(action_letters, letters(osd_help[k].action).size());
  }
  const double column = double(key_letters + 2) * advance;
  const double text_w = column + double(action_letters) * advance;
  const double text_h = double(osd_help_count + 1) * line_height;
  const double unit = unit_for(w, h, text_w + 2 * (padding + margin), text_h + 2 * (padding + margin));
  const int32_t lw = int32_t(std::lround((text_w + 2 * padding) * unit));
  const int32_t lh = int32_t(std::lround((text_h + 2 * padding) * unit));
  make_layer(help_layer_, (w - lw) / 2, (h - lh) / 2, lw, lh);
  Canvas c{help_layer_.w, help_layer_.h, help_layer_.argb};
  double y = padding * unit;
  draw_text(c, padding * unit, y, "KEYS", unit, key_colour);
  for (size_t k = 0; k < osd_help_count; ++k) {
    y += line_height * unit;
    draw_text(c, padding * unit, y, upper(osd_help[k].keys), unit, key_colour);
    draw_text(c, (padding + column) * unit, y, upper(osd_help[k].action), unit, text_colour);
  }
  return help_layer_;
}

bool Osd::changed(uint32_t now) const {
  const uint8_t alpha = note_alpha(now);
  return alpha != drawn_alpha_ || help_ != drawn_help_ || (alpha && text_ != drawn_text_);
}

void Osd::drawn(uint32_t now) {
  drawn_alpha_ = note_alpha(now);
  drawn_help_ = help_;
  drawn_text_ = text_;
  if (!drawn_alpha_) noted_ = false;  // faded: nothing more to draw for it
}
