// SHA-256 for the golden digests of the tests and of the page's
// deterministic mode: a plain, portable implementation of the standard
// hash, fed incrementally. On x86-64 processors with the SHA extensions the
// blocks go through those instead: a golden run hashes some 4 GB of frames.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
 public:
  // `accelerated` false keeps to the portable rounds (to test one against
  // the other).
  explicit Sha256(bool accelerated = true);

  static bool ni_supported();
  void add(const void* data, size_t size);
  // The digest as 64 lower-case hexadecimal digits; the object is spent.
  std::string hex();

 private:
  void compress(const uint8_t* b, size_t blocks);
  void compress_one(const uint8_t* b);
  void compress_ni(const uint8_t* b, size_t blocks);

  std::array<uint32_t, 8> h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t block_[64] = {};
  size_t used_ = 0;
  uint64_t length_ = 0;
  bool ni_;
};

// The digest of a frame's pixels as RGB bytes (red first, no alpha): what
// the golden lists hold for each presentation.
std::string sha256_rgb_hex(const uint32_t* pixels, size_t count);
