/*
 * Checks how a screensaver recognises itself by its file name and how its command line splits into
 * a mode, a window handle and the remaining arguments. The table drives screensaver_args_parse
 * with the /s, /p and /c forms, in either case and with the handle after a space or a colon, and
 * with arguments that it hands on untouched in rest. The settings text is checked for naming the
 * switches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/screensaver_args.hpp"

TEST(ScreensaverArgs, TheNameMakesTheScreensaver) {
  EXPECT_TRUE(screensaver_named("zantrivo.scr"));
  EXPECT_TRUE(screensaver_named("C:\\Windows\\System32\\ZANTRIVO.SCR"));
  EXPECT_TRUE(screensaver_named("Z:\\build-win\\zantrivo.Scr"));
  // Only the final extension counts, and it needs a name before it.
  EXPECT_FALSE(screensaver_named("zantrivo.exe"));
  EXPECT_FALSE(screensaver_named(".scr"));
  EXPECT_FALSE(screensaver_named("zantrivo.scr.exe"));
}

// What Windows sends, as the Display Settings and the system's idle timer
// spell it, and what the .scr makes of it.
TEST(ScreensaverArgs, WhatWindowsSends) {
  using M = ScreensaverArgs::Mode;
  const struct {
    std::vector<const char*> args;
    M mode;
    uint64_t window;
    std::vector<std::string> rest;
    const char* error;  // empty: accepted
  } cases[] = {
      {{}, M::settings, 0, {}, ""},
      {{"/s"}, M::run, 0, {}, ""},
      {{"/S"}, M::run, 0, {}, ""},
      {{"-s"}, M::run, 0, {}, ""},
      {{"/s", "--keys", "1:p"}, M::run, 0, {"--keys", "1:p"}, ""},
      {{"/p", "1234"}, M::preview, 1234, {}, ""},
      {{"/P:66090"}, M::preview, 66090, {}, ""},
      {{"/p", "99", "--sound"}, M::preview, 99, {"--sound"}, ""},
      {{"/c"}, M::settings, 0, {}, ""},
      {{"/c:4711"}, M::settings, 4711, {}, ""},
      {{"--help"}, M::none, 0, {"--help"}, ""},
      {{"--headless", "--frames", "3"}, M::none, 0, {"--headless", "--frames", "3"}, ""},
      {{"/x"}, M::none, 0, {"/x"}, ""},
      {{"/p"}, M::none, 0, {}, "/p needs the preview box's window handle"},
      {{"/p", "abc"}, M::none, 0, {}, "bad window for /p: 'abc' (a window handle, decimal)"},
      {{"/p:0"}, M::none, 0, {}, "bad window for /p: '0' (a window handle, decimal)"},
      {{"/c:"}, M::none, 0, {}, "bad argument '/c:' (a window handle after the colon)"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = c.args;
    // The parser expects the program name in argv[0], as main receives it, so the table lists only
    // what follows.
    argv.insert(argv.begin(), "zantrivo.scr");
    ScreensaverArgs out;
    std::string error;
    const bool ok = screensaver_args_parse(int(argv.size()), argv.data(), out, error);
    const std::string first = c.args.empty() ? "" : c.args[0];
    // An empty error text marks an accepted line, since its first character is the terminating
    // zero.
    EXPECT_EQ(ok, !*c.error) << first << ": " << error;
    // After a refusal only the message is compared; the mode and window in those rows are not
    // checked.
    if (!ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(out.mode, c.mode) << first;
    EXPECT_EQ(out.window, c.window) << first;
    EXPECT_EQ(out.rest, c.rest) << first;
  }
}

TEST(ScreensaverArgs, TheSettingsBoxNamesTheArguments) {
  const std::string text = screensaver_settings_text();
  for (const char* arg : {"/s", "/p HWND", "/c", "--help"}) EXPECT_NE(text.find(arg), std::string::npos) << arg;
}
