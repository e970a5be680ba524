// MUSIC: the bar of one second that loops, the instrument bank it is made
// from, and the five composers that place copies of one random instrument
// into the pattern at random positions. Every composer draws from rand15
// in a fixed order: the instrument, four offset bits and, for the repeats,
// echoes and offbeats, a count. Missing records make the operations return
// quietly; the "MUSIC ERROR\n" report exists but nothing makes it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/instrument.hpp"
#include "audio/sample.hpp"
#include "vector/list.hpp"

struct Music {
  int32_t counter = 0;
  int32_t period = 300;  // a pattern is composed only when counter mod period is 0
  std::unique_ptr<Sample> song;         // the bar, 44 100 values
  std::unique_ptr<LIST> instruments;    // Instrument references, owned by `bank`
  std::unique_ptr<Sample> pattern;      // scratch bar; absent until the first composition
  // What owns the instruments. The bank never changes once made, so the
  // copies a seek keeps of the show share it.
  std::shared_ptr<std::vector<std::unique_ptr<Instrument>>> bank =
      std::make_shared<std::vector<std::unique_ptr<Instrument>>>();
};

extern bool music_report_on;

std::unique_ptr<Music> music_new();
void music_free(std::unique_ptr<Music>& music);
// The music owns the instrument from then on (a missing record or list
// drops it).
void music_add_instrument(Music* music, std::unique_ptr<Instrument> instrument);
// counter += 1 once song and pattern both exist.
void music_tick(Music* music);

void music_compose_single(Music* music);
void music_compose_single_faded(Music* music);
void music_compose_repeats(Music* music);
void music_compose_echoes(Music* music);
void music_compose_offbeats(Music* music);
