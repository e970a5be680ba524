/*
 * Checks that neither a pointer nor a mouse can be made once the display and pointer modules are
 * reset, and that the mouse draws its picture at the position last copied by mouse_update, not
 * straight from the pointer.
 */
#include <gtest/gtest.h>

#include "platform/display.hpp"
#include "overlay/mouse.hpp"
#include "platform/pointer.hpp"

TEST(Pointer, NeedsTheDisplay) {
  windpy_reset();
  winptr_reset();
  EXPECT_EQ(winptr_new(), nullptr);
  EXPECT_EQ(mouse_new(), nullptr);
}

TEST(Mouse, DrawsKeyedAndClippedAtTheCursor) {
  Pointer p{500, 600, -2, 3};
  Mouse m;
  auto picture = img_new();
  img_resize(picture.get(), 4, 4);
  img_fill(picture.get(), 0x123456);
  img_put(picture.get(), 3, 0, 0);  // black: the target shows through
  auto target = img_new();
  img_resize(target.get(), 8, 8);
  img_fill(target.get(), 7);
  m.pointer = &p;
  m.picture = picture.get();
  m.target = target.get();
  mouse_draw(&m);  // before the first update: state at (0, 0)
  EXPECT_EQ(img_get(target.get(), 0, 0), 0x123456u);
  img_fill(target.get(), 7);
  mouse_update(&m);
  EXPECT_EQ(m.state.screen_x, 500);
  // Now drawn at (-2, 3): picture columns 2 and 3 land on target columns 0 and 1, and row 0 on row
  // 3.
  mouse_draw(&m);
  EXPECT_EQ(img_get(target.get(), 0, 2), 7u);
  EXPECT_EQ(img_get(target.get(), 0, 3), 0x123456u);
  EXPECT_EQ(img_get(target.get(), 1, 3), 7u);  // picture column 3 row 0 is black
  EXPECT_EQ(img_get(target.get(), 1, 6), 0x123456u);
  EXPECT_EQ(img_get(target.get(), 2, 3), 7u);
  m.pointer = nullptr;
  mouse_update(&m);  // refused, state kept
  EXPECT_EQ(m.state.window_y, 3);
}
