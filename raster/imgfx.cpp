#include "raster/imgfx.hpp"

#include "raster/report.hpp"

bool imgfx_report_on = false;
void imgfx_error() { report(imgfx_report_on, "IMGFX error\n"); }
