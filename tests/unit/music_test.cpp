/*
 * Checks the composers, which place a randomly chosen instrument in a music's pattern, and the
 * show's bar step, which ages the song. Chance is made predictable: predict repeats the
 * generator's arithmetic, seed_for searches for a seed with the wanted draws, and rand15 is seeded
 * with it before the composer runs. Patterns are compared as maps from sample index to non-zero
 * value. The last test works on the global g_show and resets it at both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "audio/music.hpp"
#include "audio/sound.hpp"
#include "raster/numeric.hpp"
#include "show/show.hpp"

namespace {
constexpr int32_t L = 44100;

struct Draws {
  int32_t instrument, bits[4], m;
  // The bits weigh a half, a quarter, an eighth and a sixteenth of the 44100-sample bar, with
  // fractions dropped. All four set give 22050 + 11025 + 5512 + 2756 = 41343.
  int32_t offset() const { return bits[0] * 22050 + bits[1] * 11025 + bits[2] * 5512 + bits[3] * 2756; }
};

// What a composer's opening will draw after rand15_seed(seed).
Draws predict(uint32_t seed, int32_t instruments) {
  uint32_t s = seed;
  auto r15 = [&] {
    // Unsigned arithmetic wraps at 32 bits, and a draw is bits 16 to 30 of the new state: seed 1
    // gives 2745024 >> 16 = 41.
    s = s * 214013u + 2531011u;
    return int32_t((s >> 16) & 0x7FFF);
  };
  Draws d{};
  // The order of these six draws must match the composers': instrument, four bits, then m. A lone
  // instrument still uses up a draw, although % 1 can only give 0.
  d.instrument = r15() % instruments;
  for (int32_t& b : d.bits) b = r15() % 2;
  d.m = r15() % 4;
  return d;
}

// The first seed whose draws give this count m and these offset bits
// (any when bits is negative).
uint32_t seed_for(int32_t m, int32_t bits = -1) {
  // The loop ends only on a match, so m must lie in 0 to 3 and bits must not exceed 15; other
  // values would keep it running.
  for (uint32_t seed = 1;; ++seed) {
    const Draws d = predict(seed, 1);
    // The half-bar bit comes first: 0b1010 asks for an offset of 22050 + 5512 = 27562.
    const int32_t b = d.bits[0] << 3 | d.bits[1] << 2 | d.bits[2] << 1 | d.bits[3];
    if (d.m == m && (bits < 0 || b == bits)) return seed;
  }
}

// An instrument of `count` values, the first ones given, the rest zero.
std::unique_ptr<Instrument> instrument_of(int32_t count, std::vector<int16_t> head = {}) {
  auto p = std::make_unique<Instrument>();
  p->count = count;
  // The array starts out zeroed, which silences the values after head. The copy below is
  // unchecked, so head must not be longer than count.
  p->values = std::make_unique<int16_t[]>(size_t(count));
  std::copy(head.begin(), head.end(), p->values.get());
  return p;
}

// A music whose only instrument is a two-sample click: 1000, then 200.
std::unique_ptr<Music> click_music() {
  auto music = music_new();
  music_add_instrument(music.get(), instrument_of(10, {1000, 200}));
  return music;
}

std::map<int32_t, int32_t> nonzero(const Sample* s) {
  std::map<int32_t, int32_t> out;
  for (int32_t i = 0; i < s->count; ++i)
    if (s->elements[size_t(i)]) out[i] = s->elements[size_t(i)];
  return out;
}

int32_t ramp44100(int32_t i) {
  auto r = sample_new();
  sample_set_count(r.get(), L);
  sample_ramp(r.get(), 0, 32767, L - 1, 0);
  return r->elements[size_t(i)];
}
}  // namespace

TEST(Music, NewRecordAndOwnership) {
  auto music = music_new();
  EXPECT_EQ(music->counter, 0);
  EXPECT_EQ(music->period, 300);
  EXPECT_EQ(music->song->count, L);
  EXPECT_EQ(nonzero(music->song.get()).size(), 0u);
  EXPECT_EQ(music->instruments->count, 0);
  EXPECT_EQ(music->pattern, nullptr);
  music_tick(music.get());  // no pattern yet: not counted
  EXPECT_EQ(music->counter, 0);
  music_add_instrument(music.get(), instrument_of(0));
  music_add_instrument(nullptr, instrument_of(3));
  music_add_instrument(music.get(), nullptr);
  // An instrument without samples still counts, while a null music or a null instrument adds
  // nothing.
  EXPECT_EQ(music->instruments->count, 1);
  music_compose_single(nullptr);
  music_tick(nullptr);
  music_free(music);
  EXPECT_EQ(music, nullptr);
}

TEST(Music, ComposerPlacements) {
  // Each placement as (position relative to the offset, value).
  using Place = std::vector<std::pair<int32_t, int32_t>>;
  // A fade costs even the first sample a little, as (1000 * 32767) >> 15 = 999. Repeats space
  // their copies by 44100 >> m, so m = 3 puts them at multiples of 5512 and the eighth at 44096,
  // not 44100. A bits value of -1 accepts whatever offset the first matching seed brings.
  struct Case {
    const char* name;
    void (*compose)(Music*);
    int32_t m, bits;
    Place want;
  } cases[] = {
      {"single", music_compose_single, 0, 0b1010, {{0, 1000}, {1, 200}}},
      {"single, all bits", music_compose_single, 2, 0b1111, {{0, 1000}, {1, 200}}},
      {"single faded", music_compose_single_faded, 1, 0b0110, {{0, 999}, {1, 199}}},
      {"repeats m=0: one copy, full level", music_compose_repeats, 0, 0b0011, {{0, 1000}, {1, 200}}},
      {"repeats m=2: four copies at half level", music_compose_repeats, 2, -1,
       {{11025, 500}, {11026, 100}, {22050, 500}, {22051, 100}, {33075, 500}, {33076, 100},
        {44100, 500}, {44101, 100}}},
      {"repeats m=3: the last copy at 44096", music_compose_repeats, 3, -1,
       {{5512, 250}, {5513, 50}, {11024, 250}, {11025, 50}, {16536, 250}, {16537, 50},
        {22048, 250}, {22049, 50}, {27560, 250}, {27561, 50}, {33072, 250}, {33073, 50},
        {38584, 250}, {38585, 50}, {44096, 250}, {44097, 50}}},
      {"offbeats m=1: one copy at L/2, 3/4", music_compose_offbeats, 1, 0b1111, {{22050, 750}, {22051, 150}}},
      {"offbeats m=0: five copies", music_compose_offbeats, 0, -1,
       {{7350, 1000}, {7351, 200}, {14700, 1000}, {14701, 200}, {22050, 1000}, {22051, 200},
        {29400, 1000}, {29401, 200}, {36750, 1000}, {36751, 200}}},
      {"echoes m=0: one faded copy", music_compose_echoes, 0, -1, {{0, 999}, {1, 199}}},
  };
  for (const auto& c : cases) {
    const uint32_t seed = seed_for(c.m, c.bits);
    const Draws d = predict(seed, 1);
    auto music = click_music();
    // Nothing may draw between this seeding and the composer, or the predicted values would shift.
    rand15_seed(seed);
    c.compose(music.get());
    ASSERT_EQ(music->pattern->count, L) << c.name;
    std::map<int32_t, int32_t> want;
    // Positions wrap round the bar: with offset 0, the copy at 44100 lands on index 0.
    for (auto [at, v] : c.want) want[(at + d.offset()) % L] = v;
    EXPECT_EQ(nonzero(music->pattern.get()), want) << c.name << ", offset " << d.offset();
    if (c.bits == 0b1111) {
      EXPECT_EQ(d.offset(), 41343);
    }
  }
}

TEST(Music, EchoesFadeTheEarlierCopiesMore) {
  const uint32_t seed = seed_for(1, 0);
  auto music = click_music();
  rand15_seed(seed);
  music_compose_echoes(music.get());
  // The older copy went through a second fade at index 22050 of the ramp.
  const int32_t older = (999 * ramp44100(22050)) >> 15, older2 = (199 * ramp44100(22051)) >> 15;
  // Both copies end at three quarters of their faded level; the newer one gives (999 * 3) >> 2 =
  // 749 and (199 * 3) >> 2 = 149.
  const std::map<int32_t, int32_t> want = {
      {0, (older * 3) >> 2}, {1, (older2 * 3) >> 2}, {22050, (999 * 3) >> 2}, {22051, (199 * 3) >> 2}};
  EXPECT_EQ(nonzero(music->pattern.get()), want);
}

TEST(Music, DrawOrderAndMissingInstruments) {
  // Three instruments: the index is the first draw, taken modulo three.
  auto music = music_new();
  // Each instrument is one sample holding its index plus one, so the single non-zero element tells
  // both the position and the instrument chosen.
  for (int16_t v : {1, 2, 3}) music_add_instrument(music.get(), instrument_of(1, {v}));
  for (uint32_t seed : {11u, 12u, 13u, 14u}) {
    const Draws d = predict(seed, 3);
    rand15_seed(seed);
    music_compose_single(music.get());
    EXPECT_EQ(nonzero(music->pattern.get()), (std::map<int32_t, int32_t>{{d.offset(), d.instrument + 1}}));
  }

  // A null entry: the draws happen, the pattern stays silent (and cleared).
  auto holes = music_new();
  list_push(holes->instruments.get(), nullptr);
  holes->pattern = sample_new();
  sample_set_count(holes->pattern.get(), 100);  // the wrong length is corrected
  holes->pattern->elements[5] = 9;
  rand15_seed(1);
  music_compose_repeats(holes.get());
  EXPECT_EQ(holes->pattern->count, L);
  EXPECT_TRUE(nonzero(holes->pattern.get()).empty());
  rand15_seed(1);
  // Six draws from the same seed must leave the state the composer left, which shows that a null
  // instrument does not shorten the sequence.
  for (int i = 0; i < 6; ++i) rand15();
  const uint32_t after_six = rand15_state();
  rand15_seed(1);
  music_compose_repeats(holes.get());
  EXPECT_EQ(rand15_state(), after_six);

  // No instruments at all: nothing is drawn.
  auto empty = music_new();
  rand15_seed(1);
  music_compose_echoes(empty.get());
  EXPECT_EQ(rand15_state(), 1u);
  EXPECT_TRUE(nonzero(empty->pattern.get()).empty());
}

TEST(Music, NextBarAveragesAndHold) {
  show_reset();
  Show& s = g_show;
  s.sound_out = winsnd_new();
  s.music = music_new();
  s.music->period = 1;
  music_add_instrument(s.music.get(), instrument_of(22050));
  const int32_t old_bar[] = {7, -7, 40000, -40001};
  for (int i = 0; i < 4; ++i) s.music->song->elements[size_t(i)] = old_bar[i];

  // Silent patterns: the new bar is the old one over four, toward zero.
  rand15_seed(99);
  show_music_next_bar();
  // Read again after later bars, so those calls must keep the song's storage in place.
  const int32_t* song = s.music->song->elements.data();
  // A right shift would turn -7 into -2 and -40001 into -10001; truncating division gives -1 and
  // -10000.
  EXPECT_EQ(std::vector<int32_t>(song, song + 4), (std::vector<int32_t>{1, -1, 10000, -10000}));
  EXPECT_EQ(s.music->counter, 0);  // no pattern existed at the tick
  EXPECT_EQ(s.sound_out->queue->count, 0);
  const int16_t* played = winsnd_samples(s.sound_out.get());
  EXPECT_EQ(played[2], 10000);
  EXPECT_EQ(played[3], -10000);

  show_music_next_bar();
  EXPECT_EQ(s.music->counter, 1);
  EXPECT_EQ(song[2], 2500);

  // While held, the call leaves counter, song and random state alone; after release the song goes
  // on from 2500 to 2500 / 4 = 625.
  s.music_hold = 1;
  const uint32_t state = rand15_state();
  show_music_next_bar();
  EXPECT_EQ(s.music->counter, 1);
  EXPECT_EQ(song[2], 2500);
  EXPECT_EQ(rand15_state(), state);
  s.music_hold = 0;
  show_music_next_bar();
  EXPECT_EQ(s.music->counter, 2);
  EXPECT_EQ(song[2], 625);
  show_reset();
}
