// Built-in data: every file of assets/ is compiled into the program as a
// byte array (see cmake/embed_assets.cmake), looked up by its file name.
// A missing name gives {nullptr, 0}. Each array is followed by one zero
// byte that `size` does not count, so text assets are also C strings.
#pragma once
#include <cstddef>

struct Asset {
  const unsigned char* data;
  std::size_t size;
};

Asset asset_get(const char* name);
