/*
 * Checks how a WinSnd turns queued bars into an image: a 64-byte header followed by 44100 signed
 * 16-bit little-endian samples. The first test pins the header fields and the noise that a new
 * image holds, replaying the random numbers from the same seed. The second pushes bars through the
 * queue and follows which are played, dropped or left waiting. The queue holds plain pointers, so
 * the test's own unique_ptrs keep the bars alive meanwhile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/winsnd.hpp"
#include "little_endian.hpp"
#include "raster/numeric.hpp"

namespace {
int16_t sample_at(const WinSnd* w, int32_t i) {
  const uint8_t* p = w->image.data() + 64 + 2 * i;
  return int16_t(le16(p));
}

std::unique_ptr<Sample> bar(int32_t count, int32_t fill) {
  auto s = sample_new();
  sample_set_count(s.get(), count);
  for (int32_t i = 0; i < count; ++i) s->elements[size_t(i)] = fill;
  return s;
}
}  // namespace

TEST(WinSnd, ImageHeaderAndStartUpNoise) {
  // The seed must be set before winsnd_new, which draws the noise; setting it again below lets the
  // loop repeat the same numbers.
  rand15_seed(1);
  auto w = winsnd_new();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->rate, 44100);
  EXPECT_EQ(w->bits, 16);
  EXPECT_EQ(w->sign, 's');
  EXPECT_EQ(w->byte_order, 'l');
  EXPECT_EQ(w->length, 44100);
  // 64 header bytes and 44100 samples of 2 bytes make 88264; the size field at offset 4 is 8 less,
  // 88256.
  ASSERT_EQ(w->image.size(), 88264u);
  ASSERT_TRUE(w->queue);
  EXPECT_EQ(w->queue->count, 0);
  const uint8_t* h = w->image.data();
  struct Field { int offset; const char* text; } texts[] = {
      {0, "RIFF"}, {8, "WAVE"}, {12, "fmt "}, {36, "INFO"}, {44, "ZERVK T *()-"}, {56, "data"}};
  for (const auto& f : texts)
    EXPECT_EQ(std::memcmp(h + f.offset, f.text, std::strlen(f.text)), 0) << "offset " << f.offset;
  struct Number { int offset, size; uint32_t value; } numbers[] = {
      {4, 4, 88256}, {16, 4, 16}, {20, 2, 1}, {22, 2, 1}, {24, 4, 44100},
      {28, 4, 88200}, {32, 2, 2}, {34, 2, 16}, {40, 4, 12}, {60, 4, 88200}};
  for (const auto& n : numbers)
    EXPECT_EQ(n.size == 4 ? le32(h + n.offset) : le16(h + n.offset), n.value) << "offset " << n.offset;

  // One random_int30 per sample, in ascending order, from the unseeded state.
  rand15_seed(1);
  for (int32_t i = 0; i < 44100; ++i) {
    // The mask gives 0 to 511, so the noise runs from -255 to 256 and is not symmetric about zero.
    const int32_t want = (random_int30() & 511) - 255;
    ASSERT_EQ(sample_at(w.get(), i), want) << "sample " << i;
    ASSERT_GE(want, -255);
    ASSERT_LE(want, 256);
  }
  EXPECT_EQ(winsnd_samples(w.get()), reinterpret_cast<const int16_t*>(w->image.data() + 64));
}

TEST(WinSnd, UpdateTakesTheQueueHead) {
  auto w = winsnd_new();
  const std::vector<uint8_t> header(w->image.begin(), w->image.begin() + 64);
  const std::vector<uint8_t> noise(w->image.begin(), w->image.end());
  EXPECT_FALSE(winsnd_update(w.get()));  // empty queue: nothing changes
  EXPECT_EQ(w->image, noise);
  EXPECT_FALSE(winsnd_update(nullptr));

  auto short_bar = bar(22050, 5), good = bar(44100, 0), later = bar(44100, 1);
  // Each pair is an element and the sample it becomes. Only the low 16 bits survive, read as
  // signed, with no clamping: 40000 - 65536 = -25536, and 98304 leaves 32768, which reads as
  // -32768.
  const int32_t wraps[][2] = {{40000, -25536}, {-40000, 25536}, {65536, 0}, {32767, 32767},
                              {-32768, -32768}, {-1, -1}, {98304, -32768}};
  for (int i = 0; i < 7; ++i) good->elements[size_t(i)] = wraps[i][0];
  list_push(w->queue.get(), short_bar.get());
  list_push(w->queue.get(), good.get());
  list_push(w->queue.get(), later.get());
  EXPECT_FALSE(winsnd_update(w.get()));  // the wrong length is dropped unplayed
  EXPECT_EQ(w->queue->count, 2);
  EXPECT_EQ(w->image, noise);
  EXPECT_TRUE(winsnd_update(w.get()));
  EXPECT_EQ(w->queue->count, 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(sample_at(w.get(), i), wraps[i][1]) << wraps[i][0];
  EXPECT_EQ(sample_at(w.get(), 44099), 0);
  EXPECT_EQ(std::vector<uint8_t>(w->image.begin(), w->image.begin() + 64), header);

  // The bar was copied: changing it now is heard only after the next update.
  good->elements[0] = 123;
  EXPECT_EQ(sample_at(w.get(), 0), -25536);

  // A null entry blocks the head and stays there.
  list_remove_at(w->queue.get(), 0);
  // The removal above took out the bar still waiting, so this null becomes the head.
  list_push(w->queue.get(), nullptr);
  list_push(w->queue.get(), later.get());
  EXPECT_FALSE(winsnd_update(w.get()));
  EXPECT_EQ(w->queue->count, 2);

  // No queue: one is made, nothing plays.
  w->queue.reset();
  EXPECT_FALSE(winsnd_update(w.get()));
  ASSERT_TRUE(w->queue);
  EXPECT_EQ(w->queue->count, 0);
}
