#include "audio/synth.hpp"

#include "audio/sound.hpp"

namespace {
std::unique_ptr<Sample> instrument(int32_t length) {
  auto p = sample_new();
  sample_set_count(p.get(), length);
  return p;
}

// Sine tones with the octave and the double octave above at half and a
// quarter of the level.
void group_sine_overtones(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  for (int32_t k = 0; k <= 23; ++k) {
    const int32_t f = note(k);
    auto p = instrument(22050);
    sound_sine(p.get(), f);
    sound_sine(s, 2 * f);
    sample_shift_right(s, 1);
    sample_add(p.get(), s);
    sound_sine(s, 4 * f);
    sample_shift_right(s, 2);
    sample_add(p.get(), s);
    sample_normalize(p.get(), 32000 - 1200 * k);
    take(std::move(p));
  }
}

// Decaying sine with a steeply decaying noise burst.
void group_sine_noise(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  sample_set_count(s, 22050);
  for (int32_t k = 0; k <= 11; ++k) {
    const int32_t f = note(k);
    auto p = instrument(22050);
    sound_sine(p.get(), f);
    sound_fade_out_times(p.get(), 8);
    sound_noise(s, 16 * f);
    sound_fade_out_times(s, 24);
    sample_add(p.get(), s);
    sample_normalize(p.get(), 30000 - 200 * k);
    take(std::move(p));
  }
}

// Square tones over four layers of noise at different rates.
void group_square_noise(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  for (int32_t k = 36; k <= 47; ++k) {
    const int32_t f = note(k);
    auto p = instrument(22050);
    sound_square(p.get(), f);
    sample_shift_right(p.get(), 2);
    sound_fade_out(p.get());
    sound_noise(s, f / 4);
    sample_shift_right(s, 4);
    sound_fade_out(s);
    sample_add(p.get(), s);
    sound_noise(s, f / 2);
    sample_shift_right(s, 2);
    sound_fade_out(s);
    sample_add(p.get(), s);
    sound_noise(s, 4 * f);
    sound_fade_out_times(s, 4);
    sample_add(p.get(), s);
    sound_noise(s, 8 * f);
    sound_fade_out_times(s, 5);
    sample_add(p.get(), s);
    sample_normalize(p.get(), 28000 - 400 * k);
    sound_fade_out_times(p.get(), 4);
    take(std::move(p));
  }
}

// Short high square clicks in white noise.
void group_square_clicks(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  sample_set_count(s, 11025);
  for (int32_t k = 84; k <= 95; ++k) {
    auto p = instrument(11025);
    sound_square(p.get(), note(k));
    sound_noise(s, 44100);
    sample_add(p.get(), s);
    sound_noise(s, 22050);
    sample_add(p.get(), s);
    sample_shift_right(p.get(), 2);
    sample_normalize(p.get(), 8000 - 20 * k);
    sound_fade_out_times(p.get(), 4);
    take(std::move(p));
  }
}

// Square tones with their two octaves above at full level.
void group_square_octaves(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  // Growing past the capacity keeps only the first 11 025 values: the rest
  // of the scratch buffer is zero from here on.
  sample_set_count(s, 44100);
  for (int32_t k = 12; k <= 23; ++k) {
    const int32_t f = note(k);
    auto p = instrument(44100);
    sound_square(p.get(), f);
    sound_square(s, 2 * f);
    sample_add(p.get(), s);
    sound_square(s, 4 * f);
    sample_add(p.get(), s);
    sample_normalize(p.get(), 12000 - 500 * k);
    take(std::move(p));
  }
}

// Two-second sine chords.
void group_sine_chords(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  sample_set_count(s, 88200);
  constexpr int32_t offsets[] = {4, 7, -5, -8, -12};
  for (int32_t k = 24; k <= 35; ++k) {
    auto p = instrument(88200);
    sound_sine(p.get(), note(k));
    for (int32_t o : offsets) {
      sound_sine(s, note(k + o));
      sample_add(p.get(), s);
    }
    sample_normalize(p.get(), 32000 - 400 * k);
    take(std::move(p));
  }
}

// One-second square chords.
void group_square_chords(Sample* s, const std::function<void(std::unique_ptr<Sample>)>& take) {
  sample_set_count(s, 44100);
  constexpr int32_t offsets[] = {5, 9, -3, -7, -12};
  for (int32_t k = 36; k <= 47; ++k) {
    auto p = instrument(44100);
    sound_square(p.get(), note(k));
    for (int32_t o : offsets) {
      sound_square(s, note(k + o));
      sample_add(p.get(), s);
    }
    sample_normalize(p.get(), 16000 - 300 * k);
    take(std::move(p));
  }
}
}  // namespace

void synth_build_bank(const std::function<void(std::unique_ptr<Sample>)>& take) {
  auto scratch = sample_new();
  sample_set_count(scratch.get(), 22050);
  Sample* s = scratch.get();
  group_sine_overtones(s, take);
  group_sine_noise(s, take);
  group_square_noise(s, take);
  group_square_clicks(s, take);
  group_square_octaves(s, take);
  group_sine_chords(s, take);
  group_square_chords(s, take);
}
