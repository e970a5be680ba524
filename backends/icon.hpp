// The program's icon, made from its own colour logo rather than drawn by
// hand: the logo's first letter, cut out square on black and scaled to the
// size asked for (whole-pixel blocks upwards, averaged areas downwards).
// The window backends set it on the window; tools/make_icon writes the
// files a desktop or an installer wants.
#pragma once
#include <cstdint>
#include <memory>

#include "raster/image.hpp"

// A size x size picture, 0x00RRGGBB; null when size is not from 1 to 1024.
std::unique_ptr<Image> icon_picture(int32_t size);
