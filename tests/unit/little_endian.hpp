// Reading the little-endian fields of the sound files the tests inspect.
#pragma once
#include <cstdint>

inline uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
inline uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }
