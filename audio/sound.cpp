#include "audio/sound.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

#include "raster/numeric.hpp"
#include "raster/report.hpp"
#include "raster/wide_loops.hpp"

bool sound_report_on = false;

const std::array<int32_t, 96> note_table = {
    32,   34,   36,   39,   41,   44,   46,   49,   52,   55,   58,   62,    //
    65,   69,   73,   78,   82,   87,   93,   98,   104,  110,  117,  123,   //
    131,  139,  147,  156,  165,  175,  185,  196,  208,  220,  233,  247,   //
    262,  277,  294,  311,  330,  349,  370,  392,  415,  440,  466,  494,   //
    523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  988,   //
    1046, 1109, 1174, 1244, 1318, 1397, 1480, 1568, 1661, 1760, 1864, 1975,  //
    2093, 2217, 2349, 2489, 2637, 2793, 2960, 3135, 3322, 3520, 3729, 3951,  //
    4186, 4434, 4698, 4978, 5274, 5587, 5920, 6272, 6645, 7040, 7458, 7902};

int32_t note(int32_t k) { return note_table[size_t(((k % note_count) + note_count) % note_count)]; }

namespace {
void sound_error() { report(sound_report_on, "SOUND Error.\n"); }

std::unique_ptr<Sample> build_period_table() {
  auto t = sample_new();
  sample_set_count(t.get(), sound_rate);
  // Written whole below, and read unchecked by every tone.
  if (!t || t->count != sound_rate) throw std::bad_alloc();
  int32_t* v = t->elements.data();
  // pi/2 as the single-precision constant it once was: the top value is
  // 32766, not 32767.
  const double theta = 1.5707963705062866;
  for (int32_t i = 0; i <= 11025; ++i) {
    const int32_t b = int32_t(32767.0 * std::sin(i * theta / 11025));
    v[i] = b;
    v[22050 - i] = b;
    v[22050 + i] = -b;
    if (i >= 1) v[44100 - i] = -b;
  }
  return t;
}
}  // namespace

const Sample* sound_period_table() {
  static const std::unique_ptr<Sample> table = build_period_table();
  return table.get();
}

void sound_sine(Sample* s, int32_t frequency) {
  if (!s) {
    sound_error();
    return;
  }
  const int32_t* t = sound_period_table()->elements.data();
  const int32_t step = ((frequency % sound_rate) + sound_rate) % sound_rate;
  const int32_t n = std::min<int32_t>(s->count, int32_t(s->elements.size()));
  int32_t* out = s->elements.data();
  // The tone repeats after 44100 / gcd(f, 44100) values: compute one
  // period, then copy it forward in doubling runs.
  const int32_t period = sound_rate / std::gcd(step, sound_rate);
  const int32_t first = std::min(n, period);
  // Value i is t[(i * step) mod 44100]. Eight phases a stride apart each
  // step by eight strides, so the wrap-arounds no longer form one chain.
  constexpr int32_t lanes = 8;
  const int32_t stride = int32_t((int64_t{step} * lanes) % sound_rate);
  int32_t phase[lanes];
  for (int32_t j = 0; j < lanes; ++j) phase[j] = int32_t((int64_t{step} * j) % sound_rate);
  int32_t i = 0;
  for (; i + lanes <= first; i += lanes)
    for (int32_t j = 0; j < lanes; ++j) {
      out[i + j] = t[phase[j]];
      phase[j] += stride;
      if (phase[j] >= sound_rate) phase[j] -= sound_rate;
    }
  for (int32_t p = phase[0]; i < first; ++i) {
    out[i] = t[p];
    p += step;
    if (p >= sound_rate) p -= sound_rate;
  }
  for (int32_t filled = first; filled < n;) {
    const int32_t run = std::min(filled, n - filled);
    std::memcpy(out + filled, out, size_t(run) * sizeof(int32_t));
    filled += run;
  }
}

WIDE_FUNCTION(int32_t, sound_square, (Sample* s, int32_t frequency), (s, frequency)) {
  if (!s || frequency < 1) {
    sound_error();
    return 0;
  }
  // Positions in 1/32768 of a sample.
  const int64_t period = (int64_t{sound_rate} * 32768) / frequency;
  const int64_t half = period / 2;
  const int64_t count = std::min<int64_t>(s->count, int64_t(s->elements.size()));
  if (period == 0) return 0;
  const int64_t periods = (count * 32768) / period;
  int32_t* out = s->elements.data();
  // The last zero of a period shorter than about three samples falls one
  // past the period's end; at the buffer's end that write is dropped.
  auto put = [&](int64_t i, int32_t v) {
    if (i < count) out[i] = v;
  };
  // Runs of a few dozen to a few hundred values: eight at a time, the last
  // eight of a run over the end of the ones before.
  // A run's own pointer and 32-bit length (every index is below count):
  // the page's vectors of 64-bit indices were taken apart lane by lane.
  auto fill = [out](int64_t from, int64_t to, int32_t v) {
    int32_t* p = out + from;
    const int32_t n = int32_t(to - from);
    if (n < 8) {
      for (int32_t i = 0; i < n; ++i) p[i] = v;
      return;
    }
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
      for (int32_t j = 0; j < 8; ++j) p[i + j] = v;
    if (i < n)
      for (int32_t j = 0; j < 8; ++j) p[n - 8 + j] = v;
  };
  int64_t start = 0;
  for (int64_t k = 0; k < periods; ++k, start += period) {
    const int64_t a = start / 32768, m = (start + half) / 32768, e = (start + period) / 32768;
    fill(a, std::min(m, count), 32767);
    put(m, 0);
    if (m + 1 < e - 1) fill(m + 1, e - 1, -32768);
    put(std::max(m + 1, e - 1), 0);
  }
  return int32_t(start / 32768);
}

void sound_noise(Sample* s, int32_t rate) {
  if (!s) {
    sound_error();
    return;
  }
  const int32_t n = std::min<int32_t>(s->count, int32_t(s->elements.size()));
  int32_t* out = s->elements.data();
  if (rate > sound_rate) {
    // Faster than one value a sample the counter falls ever lower: the
    // step-by-step walk, a draw at every element.
    int32_t v = rand15() - 32768;
    int64_t q = 22050;
    for (int32_t i = n - 1; i >= 0; --i) {
      q -= rate;
      if (q < 0) {
        q += 44100;
        v = rand15() - 32768;
      }
      out[i] = v;
    }
    return;
  }
  // The walk's counter q starts at 22050 and loses `rate` at each of the
  // n steps, 44100 added back whenever it goes below zero, each time with
  // a new value. So it stays in 0 .. 44099, step j (which writes element
  // n - j) has made w(j) = ceil((j * rate - 22050) / 44100) new draws (none
  // while j * rate <= 22050), and draw k >= 1 comes at step
  // floor((44100 (k - 1) + 22050) / rate) + 1. The values are drawn in
  // one go, then laid out as runs from the buffer's start.
  const int64_t last_step_draws = rate <= 0 || int64_t{n} * rate <= 22050
                                      ? 0
                                      : (int64_t{n} * rate - 22050 + 44099) / 44100;
  static thread_local std::vector<int32_t> draws;
  draws.resize(size_t(last_step_draws + 1));
  rand15_fill(draws.data(), int32_t(draws.size()));
  if (n == 0) return;
  const int32_t* d = draws.data();
  if (rate == sound_rate) {
    // A draw at every step: the values in reverse.
    for (int32_t i = 0; i < n; ++i) out[i] = d[n - i] - 32768;
    return;
  }
  if (rate > sound_rate / 8) {
    // Runs shorter than eight: the walk itself, without branches.
    int64_t q = 22050;
    int32_t w = 0;
    for (int32_t i = n - 1; i >= 0; --i) {
      q -= rate;
      const int64_t below = q >> 63;  // -1 when q < 0
      q += below & 44100;
      w -= int32_t(below);
      out[i] = d[w] - 32768;
    }
    return;
  }
  // Runs go from the last draw (at the buffer's start) back to the first;
  // each is written eight values at a time, and a block that overshoots
  // its run is overwritten by the runs after it.
  int64_t k = last_step_draws;
  int64_t num = 44100 * (k - 1) + 22050;  // draw k's step is num / rate + 1
  int64_t step_k = k > 0 ? num / rate + 1 : 1, rem = k > 0 ? num % rate : 0;
  const int64_t q = k > 0 ? 44100 / rate : 0, r = k > 0 ? 44100 % rate : 0;
  int32_t from = 0;
  for (;; --k) {
    const int32_t to = int32_t(n - step_k);  // the run's last element
    const int32_t v = d[k] - 32768;
    int32_t i = from;
    for (; i <= to && i + 8 <= n; i += 8)
      for (int32_t j = 0; j < 8; ++j) out[i + j] = v;
    for (; i <= to; ++i) out[i] = v;
    from = to + 1;
    if (k == 0) break;
    // Draw k - 1's step: 44100 less in the numerator.
    step_k -= q;
    rem -= r;
    if (rem < 0) {
      rem += rate;
      step_k -= 1;
    }
    if (k == 1) step_k = 1;
  }
}

// A fade's ramp depends only on the buffer's length. Start-up fades
// buffers of four lengths some 700 times, so each ramp is built once and
// kept, like the period table; a few lengths at most are remembered.
const int32_t* sound_fade_ramp(int32_t count) {
  static std::vector<std::unique_ptr<Sample>> ramps;
  for (const auto& r : ramps)
    if (r->count == count) return r->elements.data();
  auto ramp = sample_new();
  if (!ramp) return nullptr;
  sample_set_count(ramp.get(), count);
  if (ramp->count != count) return nullptr;
  sample_ramp(ramp.get(), 0, 32767, count - 1, 0);
  if (ramps.size() >= 8) ramps.erase(ramps.begin());
  ramps.push_back(std::move(ramp));
  return ramps.back()->elements.data();
}

void sound_fade_out(Sample* s) { sound_fade_out_times(s, 1); }

WIDE_FUNCTION(void, sound_fade_out_times, (Sample* s, int32_t times), (s, times)) {
  if (!s) {
    sound_error();
    return;
  }
  if (times < 1 || s->elements.empty() || s->count < 1) return;
  const int32_t* r = sound_fade_ramp(s->count);
  if (!r) return;
  // Each fade multiplies (wrapping in 32 bits) and shifts right by 15, per
  // element; applying all of them to one block at a time keeps it in cache.
  int32_t* x = s->elements.data();
  const int32_t n = s->count;  // read once: the stores may alias it
  constexpr int32_t block = 1024;
  for (int32_t b = 0; b < n; b += block) {
    const int32_t end = std::min(n, b + block);
    for (int32_t t = 0; t < times; ++t)
      for (int32_t i = b; i < end; ++i) x[i] = sound_fade_step(x[i], r[i]);
  }
}
