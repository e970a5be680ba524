// WINSND: sound output. A one-second wave image in memory (a 64-byte RIFF
// header, then 44 100 signed 16-bit samples) that the platform loops for
// ever; each new bar is copied in and restarted from its first sample.
// Until the first bar the image holds faint noise. Bars arrive through a
// queue of Sample references the record does not own; a bar of the wrong
// length is dropped unplayed. Only a failed allocation in winsnd_new makes
// the "WINSND error\n" report. The platform's sound service may fail: the
// show then runs on in silence.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sample.hpp"
#include "vector/list.hpp"

inline constexpr int32_t winsnd_header_size = 64;

struct WinSnd {
  int32_t rate = 44100;
  int32_t bits = 16;
  char sign = 's';
  char byte_order = 'l';
  std::unique_ptr<LIST> queue;  // Sample references, not owned
  std::vector<uint8_t> image;   // header + 2 * length bytes; never moves once made
  int32_t length = 44100;
};

extern bool winsnd_report_on;

// Fills the image with noise (one random_int30 per sample, 88 200 rand15
// draws), writes the header and starts looping it.
std::unique_ptr<WinSnd> winsnd_new();
// Takes the head of the queue; true when it was a bar of `length` values,
// now copied into the image (low 16 bits, so 40000 plays as -25536) and
// playing from its first sample.
bool winsnd_update(WinSnd* w);
// The sample area of the image, as handed to the platform.
const int16_t* winsnd_samples(const WinSnd* w);
