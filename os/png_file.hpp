// PNG files of frames: w x h pixels 0x00RRGGBB (row 0 at the top, bits
// 24-31 ignored) written as an 8-bit RGB PNG through libpng. A failure
// (open, write, encode or close) returns false with the reason in `error`
// and removes the plain file it was writing; it never reports a short file
// as written.
#pragma once
#include <cstdint>
#include <string>

bool png_write_rgb(const std::string& path, const uint32_t* pixels, int32_t w, int32_t h,
                   std::string& error);
