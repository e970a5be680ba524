// SineDots: a chain of dots on a Lissajous-like curve of three summed sines
// per axis. Each dot sits a per-dot step further along every sine than the
// one before; every advance moves the whole chain on. Dots add their
// colour to the pixel under them, so repeated draws build up brightness.
// The field owns its per-dot storage and uses its target image. A missing
// record, storage or image makes the "SINEDOTS error\n" report.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/sine_terms.hpp"
#include "raster/image.hpp"

struct SineDots {
  SineSize size;  // of the last draw's image
  SinePair phase1, phase2, phase3;  // 0 .. 1023
  SinePair speed1, speed2, speed3;  // per advance
  SinePair step1, step2, step3;     // per dot
  SinePair amp1, amp2, amp3;        // set from the image by every draw
  uint32_t colour = 0xFF0000;
  int32_t dot_count = 0;
  std::vector<int32_t> storage;  // 4 words a dot; nothing reads it
  Image* target = nullptr;       // where the owner draws it
};

extern bool sinedots_report_on;

// Sixteen dots, then one randomize: eighteen rand15 values.
std::unique_ptr<SineDots> sinedots_new();
void sinedots_free(std::unique_ptr<SineDots>& field);
void sinedots_set_count(SineDots* field, int32_t count);
void sinedots_randomize(SineDots* field);
void sinedots_advance(SineDots* field);
void sinedots_draw(SineDots* field, Image* image);
