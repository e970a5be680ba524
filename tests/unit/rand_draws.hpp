// How many draws of the show's random generator lead from one state to
// another (-1 past the limit): what a module drew, told from the state alone.
#pragma once
#include <cstdint>

inline int64_t draws_between(uint32_t from, uint32_t to, int64_t limit = 2000000) {
  for (int64_t n = 0; n <= limit; ++n, from = from * 214013u + 2531011u)
    if (from == to) return n;
  return -1;
}
