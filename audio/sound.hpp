// SOUND: the waveform generators the instruments are made of (sine, square,
// held noise, fade-out) and the note table. Everything is mono, 44 100
// samples per second, full scale +-32767, held in Sample buffers; nothing
// here converts to 16 bits. A missing buffer makes the "SOUND Error.\n"
// report and changes nothing.
#pragma once
#include <array>
#include <cstdint>

#include "audio/sample.hpp"

inline constexpr int32_t sound_rate = 44100;

// Equal-tempered semitones over eight octaves from 32 Hz, as stored (they
// follow no single rounding rule); index 45 is 440 Hz.
inline constexpr int32_t note_count = 96;
extern const std::array<int32_t, 96> note_table;
// note_table[k mod 96].
int32_t note(int32_t k);

extern bool sound_report_on;

// One period of the sine over 44 100 values, peak 32766; built on the
// first sound_sine and kept for the life of the program.
const Sample* sound_period_table();

// Every element i becomes period[(i * f) mod 44100].
void sound_sine(Sample* s, int32_t frequency);
// Whole periods of a square wave; the elements after the last whole period
// keep their values. Writes never leave the buffer, even for periods of a
// sample or two. Returns where the last whole period ends (0 when refused);
// only zeros are written past that, by periods shorter than three samples.
int32_t sound_square(Sample* s, int32_t frequency);
// Held values rand15() - 32768 (so -32768 .. -1), filled from the last
// element down, a new one drawn about `rate` times a second.
void sound_noise(Sample* s, int32_t rate);
// Multiplies by a ramp from 32767 down to 0 and shifts right by 15.
void sound_fade_out(Sample* s);
// sound_fade_out `times` times in a row, in one pass over the buffer.
void sound_fade_out_times(Sample* s, int32_t times);
// The ramp a fade multiplies a buffer of `count` values by (count >= 1),
// kept for the life of the program; null when out of memory.
const int32_t* sound_fade_ramp(int32_t count);
// One fade step of a value by its ramp entry: the product wraps in 32
// bits, then shifts right by 15.
inline int32_t sound_fade_step(int32_t x, int32_t r) { return int32_t(uint32_t(x) * uint32_t(r)) >> 15; }
