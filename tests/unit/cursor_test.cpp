/*
 * Walks cursors over short texts and checks where each step lands. A step adds a signed amount to
 * the position and wraps it into 0 to length - 1; mark and restore save and bring back a position.
 */
#include "overlay/cursor.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

TEST(Cursor, Defaults) {
  auto c = cursor_new();
  EXPECT_EQ(c->position, 0);
  EXPECT_EQ(c->step, 1);
  EXPECT_EQ(c->length, 4);
  EXPECT_EQ(std::strncmp(c->data, "ZERV", 4), 0);
  for (const char want : std::string("ERVZE")) {
    cursor_step(c.get());
    EXPECT_EQ(c->data[c->position], want);
  }
  // Freeing also nulls the caller's pointer, which makes the second call a free of null.
  cursor_free(c);
  EXPECT_EQ(c, nullptr);
  cursor_free(c);
}

TEST(Cursor, StepWraps) {
  struct Case {
    int32_t length, position, step, want;
  } cases[] = {
      {5, 4, 1, 0},   {5, 0, -1, 4}, {5, 4, 7, 1},  {5, 0, -12, 3},
      {5, 2, 0, 2},   {1, 0, 9, 0},  {5, 4, INT32_MAX, 1},
      {5, 0, INT32_MIN, 2},  // -2147483648 mod 5 = -3, plus 5
  };
  for (const auto& c : cases) {
    CURSOR k;
    const char text[] = "abcde";
    cursor_set(&k, text, c.length, c.step);
    EXPECT_EQ(k.position, 0);
    // The cursor keeps the caller's pointer, not a copy, so the text must outlive it.
    EXPECT_EQ(k.data, text);
    k.position = c.position;
    cursor_step(&k);
    EXPECT_EQ(k.position, c.want) << c.length << " " << c.position << " " << c.step;
  }
}

TEST(Cursor, MarkRestoreAndEmpty) {
  CURSOR k;
  const char text[] = "hello";
  cursor_set(&k, text, 5, 3);
  cursor_step(&k);
  cursor_mark(&k);
  // Eleven steps of 3 from 3 reach 36, which is 1 modulo 5; a multiple of five steps would land on
  // 3 again and prove nothing.
  for (int i = 0; i < 11; ++i) cursor_step(&k);
  EXPECT_NE(k.position, 3);
  cursor_restore(&k);
  EXPECT_EQ(k.position, 3);
  EXPECT_EQ(k.mark, 3);

  cursor_set(&k, text, 0, 1);  // nothing to walk: no division, position 0
  cursor_step(&k);
  EXPECT_EQ(k.position, 0);
  cursor_step(nullptr);
  cursor_mark(nullptr);
  cursor_restore(nullptr);
  cursor_set(nullptr, text, 5, 1);
}
