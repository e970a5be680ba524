/*
 * Pins down how the pointer list grows, answers bad indices and closes gaps. It is given addresses
 * of local variables here, so the checks compare addresses and never the values behind them.
 */
#include <gtest/gtest.h>

#include "vector/list.hpp"

TEST(List, GrowsByDoubling) {
  auto l = list_new();
  EXPECT_EQ(l->count, 0);
  EXPECT_EQ(l->capacity, 2);
  int items[9];
  // Capacity doubles only when a push finds the list full: the third push takes 2 to 4, the fifth
  // 4 to 8.
  const int want_capacity[] = {2, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 9; ++i) {
    list_push(l.get(), &items[i]);
    EXPECT_EQ(l->capacity, want_capacity[i]) << "after push " << i + 1;
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(list_get_as<int>(l.get(), i), &items[i]);
}

TEST(List, OutOfRangeAndNulls) {
  auto l = list_new();
  int a = 1;
  list_push(l.get(), &a);
  list_push(l.get(), nullptr);
  EXPECT_EQ(l->count, 2);
  EXPECT_EQ(list_get(l.get(), 1), nullptr);
  EXPECT_EQ(list_get(l.get(), -1), nullptr);
  EXPECT_EQ(list_get(l.get(), 2), nullptr);
  list_remove_at(l.get(), 2);
  EXPECT_EQ(l->count, 2);
  list_push(nullptr, &a);
  EXPECT_EQ(list_get(nullptr, 0), nullptr);
}

TEST(List, RemoveKeepsOrderAndCapacity) {
  auto l = list_new();
  int v[5];
  for (int& x : v) list_push(l.get(), &x);
  list_remove_at(l.get(), 4);
  EXPECT_EQ(l->count, 4);
  EXPECT_EQ(l->items[4], nullptr);
  list_remove_at(l.get(), 0);
  ASSERT_EQ(l->count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list_get(l.get(), i), &v[i + 1]);
  EXPECT_EQ(l->items[3], nullptr);
  while (l->count) list_remove_at(l.get(), 0);
  // Five pushes raised the capacity to 8, and emptying the list does not shrink it.
  EXPECT_EQ(l->capacity, 8);
  list_free(l);
  EXPECT_EQ(l, nullptr);
}
