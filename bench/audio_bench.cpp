// Start-up cost of the music: the 96 instruments, their 96 waveform
// pictures and the first bar, as show_music_start does them (without a
// window, so nothing is presented), and the pieces on their own.
#include <benchmark/benchmark.h>

#include "audio/music.hpp"
#include "audio/samdraw.hpp"
#include "audio/sound.hpp"
#include "audio/synth.hpp"
#include "audio/winsnd.hpp"
#include "raster/numeric.hpp"
#include "show/show.hpp"

namespace {
// Resets before rebuilding, so nothing from an earlier benchmark carries over; the screen image
// gets the display's own size, and the sound output is made new.
void fresh_show() {
  show_reset();
  g_show.display = std::make_unique<Display>();
  g_show.display->width = screen_width;
  g_show.display->height = screen_height;
  g_show.screen = img_new();
  img_resize(g_show.screen.get(), screen_width, screen_height);
  g_show.sound_out = winsnd_new();
}
}  // namespace

static void BM_MusicStartUp(benchmark::State& state) {
  fresh_show();
  for (auto _ : state) {
    // Seeding inside the loop gives each pass the same rand15 starting state, so passes can be
    // compared.
    rand15_seed(1158689141u);
    show_music_start();
    benchmark::DoNotOptimize(g_show.sound_out->image.data());
  }
  show_reset();
}
BENCHMARK(BM_MusicStartUp)->Unit(benchmark::kMillisecond);

static void BM_InstrumentBank(benchmark::State& state) {
  for (auto _ : state) {
    rand15_seed(1158689141u);
    int64_t total = 0;
    // The callback owns each instrument it is handed and frees it on return; the summed counts
    // give DoNotOptimize a result to hold.
    synth_build_bank([&](std::unique_ptr<Instrument> p) { total += p->count; });
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_InstrumentBank)->Unit(benchmark::kMillisecond);

static void BM_WaveformFrame(benchmark::State& state) {
  auto screen = img_new();
  img_resize(screen.get(), 256, 256);
  // An instrument of the bank, as start-up draws it.
  std::unique_ptr<Instrument> p;
  rand15_seed(1158689141u);
  synth_build_bank([&](std::unique_ptr<Instrument> i) {
    // Keeps just the first instrument: once p is set, later ones are freed as the callback
    // returns.
    if (!p) p = std::move(i);
  });
  Sam sam;
  sam_set_instrument(&sam, p.get());
  auto view = samdraw_new();
  view->target = screen.get();
  view->sound = &sam;
  for (auto _ : state) {
    // The range is inclusive, so a count of 1000 gives 0 to 999, the whole sample.
    view->first = 0;
    view->last = p->count - 1;
    samdraw_wave(view.get());
    samdraw_markers(view.get());
    benchmark::DoNotOptimize(screen->pixels.data());
  }
}
BENCHMARK(BM_WaveformFrame)->Unit(benchmark::kMicrosecond);

static void BM_NextBar(benchmark::State& state) {
  fresh_show();
  rand15_seed(1158689141u);
  show_music_start();
  // Nothing is rewound between passes, so the mean covers successive bars.
  for (auto _ : state) show_music_next_bar();
  show_reset();
}
BENCHMARK(BM_NextBar)->Unit(benchmark::kMicrosecond);

static void BM_FadeOut(benchmark::State& state) {
  auto p = sample_new();
  sample_set_count(p.get(), 22050);
  for (auto _ : state) {
    // Writing the sine again makes each fade start from a full wave; its cost is part of the time.
    sound_sine(p.get(), 440);
    sound_fade_out_times(p.get(), int32_t(state.range(0)));
    benchmark::DoNotOptimize(p->elements.data());
  }
}
BENCHMARK(BM_FadeOut)->Arg(1)->Arg(24)->Unit(benchmark::kMicrosecond);
