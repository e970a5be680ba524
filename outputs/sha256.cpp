/*
 * Computes SHA-256 over bytes that arrive in pieces of any size, and over pixels reduced to RGB.
 * add() keeps an unfinished block in block_ and passes whole blocks to compress(), which updates
 * the state h_ either with the processor's SHA instructions or in plain C++, as chosen once at
 * construction. hex() pads the message through the same add() and prints the state, so it comes
 * last and once per message.
 */
#include "outputs/sha256.hpp"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define SHA256_HAS_NI 1
#endif

namespace {
constexpr uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: shifting a 32-bit value by 32 is undefined.
uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
}  // namespace

Sha256::Sha256(bool accelerated) : ni_(accelerated && ni_supported()) {}

bool Sha256::ni_supported() {
#ifdef SHA256_HAS_NI
  // CPUID: SSE4.1 in leaf 1 (ECX bit 19), the SHA extensions in leaf 7
  // (EBX bit 29); every compiler we build with has <cpuid.h>.
  static const bool has = [] {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 19))) return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 29));
  }();
  return has;
#else
  return false;
#endif
}

void Sha256::add(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  length_ += size;
  // A block left open by an earlier call is filled first. With used_ at 60 and 200 bytes coming, 4
  // complete it, 192 are compressed as three blocks straight from the caller's memory, and the
  // last 4 wait in block_.
  if (used_) {
    const size_t take = std::min(size, size_t(64) - used_);
    std::memcpy(block_ + used_, p, take);
    used_ += take;
    p += take;
    size -= take;
    if (used_ < 64) return;
    compress(block_, 1);
    used_ = 0;
  }
  compress(p, size / 64);
  p += size / 64 * 64;
  size %= 64;
  std::memcpy(block_, p, size);
  used_ = size;
}

std::string Sha256::hex() {
  // Taken before the padding, because add() counts the padding bytes into length_ too.
  const uint64_t bits = length_ * 8;
  const uint8_t one = 0x80, zero = 0;
  // One 0x80 byte, then zeros up to byte 56, leave exactly eight bytes for the length. After a
  // 3-byte message that is 52 zeros; after 60 bytes, three zeros finish the current block and 56
  // more begin another.
  add(&one, 1);
  while (used_ != 56) add(&zero, 1);
  uint8_t tail[8];
  // The bit count goes in with its highest byte first, as the standard requires.
  for (int i = 0; i < 8; ++i) tail[i] = uint8_t(bits >> (56 - 8 * i));
  add(tail, 8);
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint32_t v : h_)
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
  return out;
}

std::string sha256_rgb_hex(const uint32_t* pixels, size_t count) {
  Sha256 s;
  uint8_t rgb[64 * 3];  // 64 pixels make three whole blocks
  while (count) {
    const size_t n = std::min<size_t>(count, 64);
    for (size_t i = 0; i < n; ++i) {
      // Red, green and blue in that order, whatever the top byte holds: 0x00112233 adds 11 22 33.
      rgb[3 * i] = uint8_t(pixels[i] >> 16);
      rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
      rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    s.add(rgb, 3 * n);
    pixels += n;
    count -= n;
  }
  return s.hex();
}

void Sha256::compress(const uint8_t* b, size_t blocks) {
  if (ni_) return compress_ni(b, blocks);
  for (; blocks; --blocks, b += 64) compress_one(b);
}

void Sha256::compress_one(const uint8_t* b) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(b[4 * i]) << 24 | uint32_t(b[4 * i + 1]) << 16 | uint32_t(b[4 * i + 2]) << 8 | b[4 * i + 3];
  // Each further word depends on those 2, 7, 15 and 16 places back, so the schedule is built in
  // rising order.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h_[0], bb = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
    const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = bb;
    bb = a;
    a = t1 + t2;
  }
  const uint32_t add[8] = {a, bb, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) h_[i] += add[i];
}

#ifdef SHA256_HAS_NI
// The rounds two at a time on the state as (a, b, e, f) and (c, d, g, h);
// the schedule four words at a time, each group from the four before.
__attribute__((target("sha,sse4.1"))) void Sha256::compress_ni(const uint8_t* b, size_t blocks) {
  // Reverses the bytes within each 32-bit word, since the message is big-endian and the loads are
  // little-endian.
  const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bll, 0x0405060700010203ll);
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h_[0]));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h_[4]));
  // The names list words from the highest lane down. Swapping neighbours in one half and reversing
  // the other lets the next two steps pair a, b with e, f and c, d with g, h, the layout the round
  // instruction expects.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks; --blocks, b += 64) {
    const __m128i abef_in = abef, cdgh_in = cdgh;
    // m[g % 4] holds group g's words; the next group's is made from the
    // two before it while they are still whole.
    // Unrolled whole, m stays in registers.
    __m128i m[4];
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      if (g < 4) m[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * g)), order);
      __m128i w = _mm_add_epi32(m[g % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&k[4 * g])));
      // Two rounds use the low two words of w and return the new a, b, e, f; the old abef serves
      // as the new c, d, g, h. The variables have thus traded roles until the second call, on the
      // upper two words, trades them back.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, w);
      w = _mm_shuffle_epi32(w, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, w);
      if (g >= 3 && g < 15) {
        // Adds the words seven places back, which straddle two groups: at g = 3, words 9 to 12 go
        // towards words 16 to 19. The target already holds its msg1 part from two passes earlier.
        const __m128i t = _mm_add_epi32(m[(g + 1) % 4], _mm_alignr_epi8(m[g % 4], m[(g + 3) % 4], 4));
        m[(g + 1) % 4] = _mm_sha256msg2_epu32(t, m[g % 4]);
      }
      // Starts the group three ahead by overwriting group g - 1, so it must follow the step above,
      // which still reads that group unchanged.
      if (g >= 1 && g <= 12) m[(g + 3) % 4] = _mm_sha256msg1_epu32(m[(g + 3) % 4], m[g % 4]);
    }
    abef = _mm_add_epi32(abef, abef_in);
    cdgh = _mm_add_epi32(cdgh, cdgh_in);
  }
  // Undoes the lane order from the start, so h_ again holds a to h in sequence for hex() and the
  // next call.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h_[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h_[4]), _mm_alignr_epi8(dchg, feba, 8));
}
#else
// Without the instructions ni_supported() is false and the constructor leaves ni_ false; this
// gives the same result by the plain rounds.
void Sha256::compress_ni(const uint8_t* b, size_t blocks) {
  for (; blocks; --blocks, b += 64) compress_one(b);
}
#endif
