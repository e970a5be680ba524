#include "audio/winsnd.hpp"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "platform/riff.hpp"
#include "platform/backend_top.hpp"
#include "raster/numeric.hpp"
#include "raster/report.hpp"

bool winsnd_report_on = false;

// The backends read the sample area as native 16-bit values.
static_assert(std::endian::native == std::endian::little);

namespace {
void write_header(WinSnd& w) {
  uint8_t* h = w.image.data();
  const uint32_t data_bytes = uint32_t(w.length) * uint32_t(w.bits / 8);
  riff_wave_start(h, uint32_t(w.image.size()) - 8, uint32_t(w.rate), uint32_t(w.bits));
  // A chunk of its own, not wrapped in a list chunk.
  std::memcpy(h + 36, "INFO", 4);
  riff_put32(h + 40, 12);
  std::memcpy(h + 44, "ZERVK T *()-", 12);
  std::memcpy(h + 56, "data", 4);
  riff_put32(h + 60, data_bytes);
}

// Stop and loop from the first sample, under the device lock so the
// device never plays a half-copied bar.
template <typename Rewrite>
void restart(WinSnd& w, Rewrite rewrite) {
  Backend* b = backend_top();
  if (b) b->sound_lock();
  rewrite();
  if (b) {
    b->sound_stop();
    b->sound_loop(winsnd_samples(&w), w.length);
    b->sound_unlock();
  }
}
}  // namespace

std::unique_ptr<WinSnd> winsnd_new() {
  std::unique_ptr<WinSnd> w(new (std::nothrow) WinSnd);
  if (!w) {
    report(winsnd_report_on, "WINSND error\n");
    return w;
  }
  w->queue = list_new();
  try {
    w->image.assign(size_t(winsnd_header_size) + 2 * size_t(w->length), 0);
  } catch (const std::bad_alloc&) {
    report(winsnd_report_on, "WINSND error\n");
    return nullptr;
  }
  uint8_t* data = w->image.data() + winsnd_header_size;
  // One random_int30 a sample; its low nine bits are those of its second
  // draw, so the draws are made in one go.
  std::vector<int32_t> draws(2 * size_t(w->length));
  rand15_fill(draws.data(), int32_t(draws.size()));
  for (int32_t i = 0; i < w->length; ++i) riff_put16(data + 2 * i, uint32_t((draws[2 * size_t(i) + 1] & 511) - 255));
  write_header(*w);
  if (Backend* b = backend_top()) b->sound_open();
  restart(*w, [] {});
  return w;
}

bool winsnd_update(WinSnd* w) {
  if (!w) return false;
  if (!w->queue) {
    w->queue = list_new();
    return false;
  }
  if (w->queue->count == 0) return false;
  auto* bar = list_get_as<Sample>(w->queue.get(), 0);
  if (!bar) return false;  // a null entry stays at the head
  list_remove_at(w->queue.get(), 0);
  if (bar->count != w->length || int32_t(bar->elements.size()) < w->length) return false;
  restart(*w, [&] {
    uint8_t* data = w->image.data() + winsnd_header_size;
    const int32_t* v = bar->elements.data();
    for (int32_t i = 0; i < w->length; ++i) riff_put16(data + 2 * i, uint32_t(v[i]));
  });
  return true;
}

const int16_t* winsnd_samples(const WinSnd* w) {
  if (!w || w->image.size() < size_t(winsnd_header_size)) return nullptr;
  return reinterpret_cast<const int16_t*>(w->image.data() + winsnd_header_size);
}
