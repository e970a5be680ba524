/*
 * Checks the mapping of virtual key codes to characters and the one-key hand-over in which
 * window_proc stores a code in pending_key and winkbd_poll takes it out, translated. That state is
 * global, so the poll test resets it before and after.
 */
#include <gtest/gtest.h>

#include "platform/display.hpp"
#include "platform/keyboard.hpp"

TEST(Keyboard, TranslationTable) {
  const std::pair<int32_t, int32_t> cases[] = {
      {27, 27},   {32, 32},   {'0', '0'}, {'9', '9'}, {'A', 'a'}, {'Z', 'z'}, {'P', 'p'},
      {0x60, '0'}, {0x65, '5'}, {13, 13}, {0x70, 0},  {0x25, 0},  {-1, 0},    {-128, 0},
  };
  for (auto [vk, c] : cases) EXPECT_EQ(winkbd_map_key(vk), c) << "vk " << vk;
}

TEST(Keyboard, PollTranslatesOnceAndKeepsTheLatestKey) {
  winkbd_reset();
  Keyboard* k = winkbd_new();
  EXPECT_EQ(winkbd_new(), k);
  EXPECT_EQ(k->text.size(), 8u);
  EXPECT_EQ(winkbd_poll(k), 0);
  EXPECT_EQ(k->text[0], 0);

  BackendEvent e;
  e.kind = BackendEvent::key_down;
  e.vk = 'B';
  window_proc(e);
  e.vk = 'G';
  window_proc(e);  // overwrites the key still pending
  EXPECT_EQ(winkbd_poll(k), 'g');
  EXPECT_EQ(k->text[0], 'g');
  EXPECT_EQ(pending_key, 0);
  k->text[0] = 0;
  EXPECT_EQ(winkbd_poll(k), 0);  // nothing pending: byte 0 keeps its value
  EXPECT_EQ(k->text[0], 0);

  e.vk = 0xBA;  // codes of 128 and up arrive negative and mean nothing
  window_proc(e);
  // 0xBA is 186, which a signed byte holds as 186 - 256 = -70.
  EXPECT_EQ(pending_key, int8_t(0xBA));
  EXPECT_EQ(winkbd_poll(k), 0);
  EXPECT_EQ(winkbd_poll(nullptr), 0);
  winkbd_reset();
}
