// SineLine: a wave of points whose heights are three summed sines, drawn as
// a polyline with a translucent curtain of its colour hanging from each
// point to the bottom of the wave's band. Only the heights are drawn; the
// columns are fixed multiples of the caller's spacing. The line owns its
// points and uses the image it is drawn into. A missing record, points or
// image makes the "SINELINE error\n" report.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/sine_terms.hpp"
#include "raster/image.hpp"

struct SineLine {
  SinePosition position;  // y: top row of the band
  SineSize size;               // width and height: centre, amplitudes, band height
  SinePair phase1, phase2, phase3;
  SinePair speed1, speed2, speed3;
  SinePair step1, step2, step3;
  SinePair amp1, amp2, amp3;
  uint32_t colour = 0xFF0000;
  int32_t point_count = 0;
  std::vector<int32_t> points;  // the heights y0, y1, ... (8 words a point are kept)
};

extern bool sineline_report_on;

// Sixteen points (one randomize), then a second randomize: 36 rand15 values.
std::unique_ptr<SineLine> sineline_new();
void sineline_free(std::unique_ptr<SineLine>& line);
// Re-randomizes the line, discarding phases and steps set by the caller.
void sineline_set_count(SineLine* line, int32_t count);
void sineline_randomize(SineLine* line);
// Computes the points from the current phases, then moves the phases on.
void sineline_advance(SineLine* line);
void sineline_draw_curtain(SineLine* line, Image* image, int32_t dx);
// The same as sineline_draw_curtain on each line in turn, from lines[0] on.
// Waves of one colour, as a stack of them usually is, take a fast path.
void sineline_draw_curtains(SineLine* const* lines, size_t count, Image* image, int32_t dx);

// The point's height as the curtain draws it.
inline int32_t sineline_y(const SineLine& line, int32_t i) { return line.points[size_t(i)]; }
