// Compositing and filters over images: averaging and adding copies,
// inversion, the horizontal blur and glare, and the two line styles.
// A missing image makes the "IMGFX error\n" report and changes nothing.
#pragma once
#include <cstdint>

#include "raster/image.hpp"

extern bool imgfx_report_on;
void imgfx_error();
