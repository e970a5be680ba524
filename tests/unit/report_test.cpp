// Every module's report is silent unless its switch is on, and then prints
// the module's own fixed text.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "raster/image.hpp"
#include "raster/imgfx.hpp"
#include "raster/numeric.hpp"
#include "vector/list.hpp"

TEST(Reports, SilentByDefaultFixedTextWhenSwitchedOn) {
  struct Case {
    bool* on;
    std::function<void()> fault;
    const char* text;
  } cases[] = {
      {&img_report_on, [] { img_fill(nullptr, 0); }, "IMG error\n"},
      {&imgfx_report_on, [] { img_fill_rect(nullptr, 0, 0, 1, 1, 0); }, "IMGFX error\n"},
      {&random_report_on, [] { random_next(nullptr); }, "RANDOM error\n"},
      {&list_report_on, [] { list_get(nullptr, 0); }, "LIST error\n"},
      {&windpy_report_on, [] { windpy_show(nullptr, nullptr); }, "WINDPY error\n"},
      {&winkbd_report_on, [] { winkbd_poll(nullptr); }, "WINKBD error\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    c.fault();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.text;
    *c.on = true;
    testing::internal::CaptureStdout();
    c.fault();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    *c.on = false;
  }
}
