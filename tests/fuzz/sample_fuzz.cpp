// Runs arbitrary sequences of buffer operations, generators and waveform
// drawing with arbitrary arguments over two small buffers: nothing may read
// or write outside a buffer, and the record invariants must hold after
// every step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/samdraw.hpp"
#include "audio/sample.hpp"
#include "audio/sound.hpp"

namespace {
struct Input {
  const uint8_t* p;
  size_t n;
  bool empty() const { return n == 0; }
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  int32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return int32_t(v);
  }
  // Mostly small values near the buffer sizes, sometimes anything.
  int32_t arg() {
    const uint8_t kind = byte();
    if (kind < 200) return int32_t(kind) - 20;
    return word();
  }
};

void check(const Sample* s) {
  if (s->count < 0 || s->count > s->capacity || size_t(s->capacity) != s->elements.size()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  std::unique_ptr<Sample> buf[2] = {sample_new(), sample_new()};
  static auto image = [] {
    auto im = img_new();
    img_resize(im.get(), 32, 16);
    return im;
  }();
  while (!in.empty()) {
    const uint8_t op = in.byte();
    Sample* a = buf[op & 1].get();
    Sample* b = buf[(op >> 1) & 1].get();
    const int32_t x = in.arg(), y = in.arg();
    switch ((op >> 2) % 22) {
      case 0: sample_set_count(a, x & 0xFFF); break;  // bounded: no huge zero fills
      case 1: sample_set_capacity(a, x & 0xFFF); break;
      case 2: sample_set(a, x, y); break;
      case 3: sample_get(a, x); break;
      case 4: sample_push(a, x); break;
      case 5: sample_copy_range(a, b, x, y, in.arg()); break;
      case 6: sample_rotate(a, x); break;
      case 7: sample_add(a, b); break;
      case 8: sample_multiply(a, b); break;
      case 9: sample_scale(a, x); break;
      case 10: sample_divide(a, x); break;
      case 11: sample_shift_right(a, x); break;
      case 12: sample_index_of_min(a); sample_index_of_max(a); break;
      case 13: sample_normalize(a, x); break;
      case 14: sample_ramp(a, x, in.word(), y, in.word()); break;
      case 15: sound_sine(a, in.word()); break;
      // Periods far below a sample cost 32768 loop steps a sample: keep them few.
      case 16: sound_square(a, in.word() % 200000); break;
      case 17: sound_noise(a, in.word()); break;
      case 18: sound_fade_out_times(a, x & 7); break;
      case 19: sample_clear(a); break;
      case 20: {
        Sam sam;
        sam.samples = a;
        SamDraw view;
        view.sound = &sam;
        view.target = image.get();
        view.first = x;
        view.last = y;
        samdraw_wave(&view);
        samdraw_markers(&view);
        break;
      }
      default: sample_set_count(a, 0); break;
    }
    check(buf[0].get());
    check(buf[1].get());
  }
  return 0;
}
