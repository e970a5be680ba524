// Portable anymaps: decoding the built-in pictures, and the frame-dump
// file, a raw P6 pixmap of one image. Failures make the image module's
// "IMG error\n" report.
#pragma once
#include <cstddef>
#include <memory>

#include "raster/image.hpp"

// The dump header's second line: every dump file starts
// "P6\n# ZANTRIVO dump\nW H\n255\n".
inline constexpr const char* ppm_comment = "# ZANTRIVO dump\n";

// Writes the image as a P6 file; false (and nothing left behind that looks
// complete) when the image or name is missing, the image is empty, or any
// open, write or close fails.
bool img_write_ppm(const Image* image, const char* filename);
