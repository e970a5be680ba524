// Little-endian fields of RIFF/WAVE headers, shared by the looping wave
// image, the --wav capture and the page's sound digest: the "RIFF....WAVE"
// frame, the 24-byte "fmt " chunk of mono or multi-channel integer PCM and
// the whole header of a mono 16-bit file.
#pragma once
#include <cstdint>
#include <cstring>

inline void riff_put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void riff_put32(uint8_t* p, uint32_t v) {
  riff_put16(p, v);
  riff_put16(p + 2, v >> 16);
}

// Bytes 0 to 35 of a wave file: the RIFF frame of `riff_size` (the file's
// size less 8) and the format chunk.
inline void riff_wave_start(uint8_t* out, uint32_t riff_size, uint32_t rate, uint32_t bits,
                            uint32_t channels = 1) {
  const uint32_t frame_bytes = channels * (bits / 8);
  std::memcpy(out, "RIFF", 4);
  riff_put32(out + 4, riff_size);
  std::memcpy(out + 8, "WAVE", 4);
  std::memcpy(out + 12, "fmt ", 4);
  riff_put32(out + 16, 16);
  riff_put16(out + 20, 1);  // integer PCM
  riff_put16(out + 22, channels);
  riff_put32(out + 24, rate);
  riff_put32(out + 28, rate * frame_bytes);  // bytes per second
  riff_put16(out + 32, frame_bytes);
  riff_put16(out + 34, bits);
}

// The 44-byte header of a mono 16-bit 44 100 Hz PCM WAV file holding
// `data_bytes` of samples.
inline void wav_header(uint8_t out[44], uint32_t data_bytes) {
  riff_wave_start(out, 36 + data_bytes, 44100, 16);
  std::memcpy(out + 36, "data", 4);
  riff_put32(out + 40, data_bytes);
}
