// RASTER: a table of colours and a 16.16 position in it that moves by
// `speed` per advance; painting gives each image column one table colour,
// so bands of colour slide sideways from frame to frame. A missing record
// or image, or a count below 1, makes the "RASTER error\n" report.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "raster/image.hpp"

struct RASTER {
  int32_t position = 0;  // 16.16: table index of column 0's colour
  int32_t speed = 0;     // 16.16, added by each advance
  int32_t count = 256;
  std::vector<uint32_t> colours = std::vector<uint32_t>(256, 0);
};

extern bool raster_report_on;

// Its speed is 1.0 to 1.5 entries per advance, from one rand15 draw.
std::unique_ptr<RASTER> raster_new();
void raster_set_count(RASTER* raster, int32_t n);
void raster_advance(RASTER* raster);
void raster_draw_columns(RASTER* raster, Image* image);
