// The music direction: builds the instrument bank at start-up, showing
// each new instrument's waveform full-screen, then composes a bar from four
// patterns whenever a scene begins and hands it to sound output.
#include "audio/music.hpp"
#include "audio/sam.hpp"
#include "audio/samdraw.hpp"
#include "audio/sound.hpp"
#include "audio/synth.hpp"
#include "audio/winsnd.hpp"
#include "platform/display.hpp"
#include "raster/numeric.hpp"
#include "show/show.hpp"

void show_music_start() {
  Show& s = g_show;
  s.music = music_new();
  if (s.music) s.music->period = 1;
  auto wave_sound = sam_new();
  auto wave_view = samdraw_new();
  wave_view->target = s.screen.get();
  wave_view->background = 0x008000;
  wave_view->wave_colour = 0xFFFFFF;
  wave_view->marker_colour = 0x00F0F0;
  // One unpaced presentation per instrument while the start-up noise plays.
  synth_build_bank([&](std::unique_ptr<Instrument> instrument) {
    sam_set_instrument(wave_sound.get(), instrument.get());
    wave_view->sound = wave_sound.get();
    wave_view->first = 0;
    wave_view->last = instrument->count - 1;
    samdraw_wave(wave_view.get());
    samdraw_markers(wave_view.get());
    music_add_instrument(s.music.get(), std::move(instrument));
    windpy_show(s.display.get(), s.screen.get());
  });
  show_music_next_bar();
}

void show_music_next_bar() {
  Show& s = g_show;
  if (s.music_hold || !s.music) return;
  Music* m = s.music.get();
  music_tick(m);
  for (int i = 0; i < 4; ++i) {
    show_music_pattern();
    sample_add(m->song.get(), m->pattern.get());
  }
  // The old bar lives on at a quarter of its level.
  sample_divide(m->song.get(), 4);
  if (s.sound_out && s.sound_out->queue && s.sound_out->queue->count < 4)
    list_push(s.sound_out->queue.get(), m->song.get());
  winsnd_update(s.sound_out.get());
}

void show_music_pattern() {
  Show& s = g_show;
  if (!s.music || !s.sound_out || s.music_hold) return;
  Music* m = s.music.get();
  if (m->counter % m->period != 0) return;
  switch (random_int30() & 7) {
    case 0: music_compose_single(m); break;
    case 1: music_compose_single_faded(m); break;
    case 2: music_compose_offbeats(m); break;
    case 3: music_compose_echoes(m); break;
    default: music_compose_repeats(m); break;
  }
}
