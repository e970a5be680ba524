// Portable anymaps: decoding the built-in pictures, and the frame-dump
// file, a raw P6 pixmap of one image. Failures make the image module's
// "IMG error\n" report.
//
// The decoder takes P1 to P6. Bitmaps decode with a set bit (or a "1") as
// white, the reverse of the usual convention; P4 rows are widened to a
// multiple of 8 pixels; the maximum value is read and ignored, samples are
// used as they stand. It never reads past `size`: input with no magic, a
// truncated header or raster, a zero size or one beyond 16384 x 16384
// gives none; no image is allocated before the input is known to be long
// enough to fill it.
#pragma once
#include <cstddef>
#include <memory>

#include "raster/image.hpp"

inline constexpr int32_t pnm_max_side = 16384;

std::unique_ptr<Image> img_from_pnm(const unsigned char* data, size_t size);

// The dump header's second line: every dump file starts
// "P6\n# ZANTRIVO dump\nW H\n255\n".
inline constexpr const char* ppm_comment = "# ZANTRIVO dump\n";

// Writes the image as a P6 file; false (and nothing left behind that looks
// complete) when the image or name is missing, the image is empty, or any
// open, write or close fails.
bool img_write_ppm(const Image* image, const char* filename);
