// The window's on-screen display: a short note over the picture for a
// moment (what a key did, where a seek landed) and the key help on H or ?.
// It is drawn by the window over the picture it has scaled, at the
// window's own resolution, so it is crisp at any scale; the show's frame,
// and so every screenshot, dump and recording, never holds it.
//
// The text is the program's own stroke font (assets/font16.txt, capitals
// only), each stroke a square pen of whole pixels: no smoothing, whatever
// the size. A layer is straight-alpha ARGB the window blends over the
// picture; the note fades by a constant alpha on top (note_alpha), so
// fading draws nothing again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct OsdLayer {
  int32_t x = 0, y = 0, w = 0, h = 0;  // where it goes in the window
  std::vector<uint32_t> argb;          // w * h, row 0 at the top
  uint64_t serial = 0;                 // new with every picture made, for a window's copy of it
};

// The help's lines: the keys as --help names them, and what they do.
struct OsdHelpLine {
  const char* keys;  // "5, 6"
  const char* action;
};
extern const OsdHelpLine osd_help[];
extern const size_t osd_help_count;

class Osd {
 public:
  // How long a note shows whole, then how long it takes to fade out.
  static constexpr uint32_t note_ms = 1500, fade_ms = 500;

  // A new note replaces the one showing, from `now` (a millisecond clock).
  void note(const std::string& text, uint32_t now);
  const std::string& note_text() const { return text_; }
  void toggle_help() { help_ = !help_; }
  bool help_shown() const { return help_; }

  // How much of the note shows at `now`: 255 whole, 0 once faded.
  uint8_t note_alpha(uint32_t now) const;
  // The note's and the help's pictures for a window of w x h, and where
  // they go (the note in the top left corner, the help in the middle);
  // made again only when the text or the size changes. Empty (w 0) when
  // there is nothing to draw.
  const OsdLayer& note_layer(int32_t w, int32_t h);
  const OsdLayer& help_layer(int32_t w, int32_t h);

  // Whether what a window shows of it at `now` differs from what it drew
  // last (a note came or faded a step, the help came or went); drawn()
  // records a redraw.
  bool changed(uint32_t now) const;
  void drawn(uint32_t now);

 private:
  std::string text_;
  uint32_t since_ = 0;
  bool noted_ = false;
  bool help_ = false;
  OsdLayer note_, help_layer_;
  std::string note_for_;  // the text note_ holds
  int32_t note_w_ = 0, note_h_ = 0, help_w_ = 0, help_h_ = 0;
  uint8_t drawn_alpha_ = 0;
  bool drawn_help_ = false;
  std::string drawn_text_;
};

// The text as the stroke font draws it, `unit` pixels a font unit (a
// glyph is 16 units tall), for the tests: width and height in pixels.
void osd_text_size(const std::string& text, double unit, int32_t& w, int32_t& h);
