#include "audio/music.hpp"

#include <new>

#include "audio/sound.hpp"
#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool music_report_on = false;

std::unique_ptr<Music> music_new() {
  std::unique_ptr<Music> m(new (std::nothrow) Music);
  if (!m) {
    report(music_report_on, "MUSIC ERROR\n");
    return m;
  }
  m->song = sample_new();
  sample_set_count(m->song.get(), 44100);
  m->instruments = list_new();
  return m;
}

void music_free(std::unique_ptr<Music>& music) { music.reset(); }

void music_add_instrument(Music* music, std::unique_ptr<Instrument> instrument) {
  if (!music || !instrument || !music->instruments || !music->bank) return;
  list_push(music->instruments.get(), instrument.get());
  music->bank->push_back(std::move(instrument));
}

void music_tick(Music* music) {
  if (music && music->song && music->pattern) music->counter += 1;
}

namespace {
struct Opening {
  const Instrument* instrument = nullptr;  // null: the pattern stays silent
  int32_t offset = 0;
  int32_t m = 0;
};

// The opening every composer shares: a clear pattern of the song's length
// and the draws, in this order: instrument, four offset bits, then m.
bool open_pattern(Music* music, bool draws_m, Opening& out) {
  if (!music || !music->song || !music->instruments) return false;
  const int32_t length = music->song->count;
  if (!music->pattern) music->pattern = sample_new();
  if (!music->pattern) return false;
  if (music->pattern->count != length) sample_set_count(music->pattern.get(), length);
  sample_clear(music->pattern.get());
  const int32_t n = music->instruments->count;
  if (n == 0) return false;
  const int32_t i = rand15() % n;
  const int32_t b1 = rand15() % 2, b2 = rand15() % 2, b3 = rand15() % 2, b4 = rand15() % 2;
  // The steps are length >> 1 .. >> 4, so all four bits give 41 343.
  out.offset = b1 * (length >> 1) + b2 * (length >> 2) + b3 * (length >> 3) + b4 * (length >> 4);
  if (draws_m) out.m = rand15() % 4;
  out.instrument = list_get_as<Instrument>(music->instruments.get(), i);
  return out.instrument != nullptr;
}

// d copies, each added and then moved on by `step`, optionally faded;
// then the level (4 - m) / 4 and the offset.
void place_copies(Music* music, const Opening& o, int32_t copies, int32_t step, bool fade) {
  Sample* p = music->pattern.get();
  for (int32_t c = 0; c < copies; ++c) {
    sample_add_instrument(p, o.instrument);
    if (fade) sound_fade_out(p);
    sample_rotate(p, step);
  }
  sample_scale(p, 4 - o.m);
  sample_shift_right(p, 2);
  sample_rotate(p, o.offset);
}
}  // namespace

void music_compose_single(Music* music) {
  Opening o;
  if (!open_pattern(music, false, o)) return;
  sample_add_instrument(music->pattern.get(), o.instrument);
  sample_rotate(music->pattern.get(), o.offset);
}

void music_compose_single_faded(Music* music) {
  Opening o;
  if (!open_pattern(music, false, o)) return;
  sample_add_instrument(music->pattern.get(), o.instrument);
  sound_fade_out(music->pattern.get());
  sample_rotate(music->pattern.get(), o.offset);
}

void music_compose_repeats(Music* music) {
  Opening o;
  if (!open_pattern(music, true, o)) return;
  const int32_t d = 1 << o.m;
  place_copies(music, o, d, music->pattern->count / d, false);
}

void music_compose_echoes(Music* music) {
  Opening o;
  if (!open_pattern(music, true, o)) return;
  const int32_t d = 1 << o.m;
  place_copies(music, o, d, music->pattern->count / d, true);
}

void music_compose_offbeats(Music* music) {
  Opening o;
  if (!open_pattern(music, true, o)) return;
  // m = 0, 1, 2, 3 gives 5, 1, 3, 7 copies; the first slot stays empty.
  const int32_t d = o.m == 0 ? 5 : (1 << o.m) - 1;
  place_copies(music, o, d, music->pattern->count / (d + 1), false);
}
