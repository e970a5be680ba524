/*
 * Feeds argument lists to the option parser and compares the fields, error texts and help it
 * produces with expected ones. A list goes through options_parse into a fresh PlatformOptions;
 * tests about combinations then call options_check, and tests about the first frame call
 * options_resolve_start, both of which work on an already parsed struct. Several tests loop over
 * option_table, key_table or option_refusals instead of a fixed list, so a new table row is tested
 * as soon as it is added. Exact wordings are compared in many places, so a changed message or a
 * reordered table has to be changed here too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.hpp"
#include "show/show.hpp"

namespace {
// Tells whether the named option takes a value. A switch and a name absent from the table both
// give false, so callers should pass names that come from the tables.
bool find_option_argument(const std::string& name) {
  for (size_t k = 0; k < option_count; ++k)
    if (name == option_table[k].name) return option_table[k].argument != nullptr;
  return false;
}

// Takes the list by value so that it can put a program name in front without touching the caller's
// row. The build argument is left at its default, under which options such as --record parse; the
// test of each program's own options calls options_parse directly to choose the build.
bool parse(std::vector<const char*> args, PlatformOptions& o, std::string& error) {
  // The parser expects argv's shape, with the program's name at index 0. An empty list thus
  // becomes an argc of 1, and the caller's first argument lands at index 1.
  args.insert(args.begin(), "zantrivo");
  return options_parse(int(args.size()), args.data(), o, error);
}
}  // namespace

TEST(Options, NoArgumentsIsTheShowAsItIs) {
  PlatformOptions o;
  std::string error;
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_FALSE(o.headless);
  // -1 means that no limit was given. It cannot be confused with a given value, because --frames 0
  // and --frames -4 are both refused.
  EXPECT_EQ(o.frames, -1);
  EXPECT_TRUE(o.dump_dir.empty());
  EXPECT_TRUE(o.keys.empty());
}

TEST(Options, GoodValues) {
  PlatformOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--frames", "300", "--dump-frames", "d", "--keys",
                     "5:space,5:8,90:esc,100:b,7:1", "--pointer", "-3,40", "--wav", "a.wav", "--mute"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 300);
  EXPECT_EQ(o.dump_dir, "d");
  // Items are kept in the order written: two keys may share presentation 5, and 7:1 is accepted
  // after 100:b, so the script need not be sorted.
  ASSERT_EQ(o.keys.size(), 5u);
  EXPECT_EQ(o.keys[0].after_presentation, 5);
  // Key names become Windows virtual-key codes: space is 32, esc is 27, a digit is its own
  // character and a letter is its capital, so b gives 'B'.
  EXPECT_EQ(o.keys[0].vk, 32);
  EXPECT_EQ(o.keys[1].vk, '8');
  EXPECT_EQ(o.keys[2].vk, 27);
  EXPECT_EQ(o.keys[3].vk, 'B');
  // Pointer coordinates may be negative, and the leading minus is read as part of the value, not
  // as the start of another option.
  EXPECT_EQ(o.pointer_x, -3);
  EXPECT_EQ(o.pointer_y, 40);
  EXPECT_EQ(o.wav_path, "a.wav");
  EXPECT_TRUE(o.mute);
}

TEST(Options, RecordingAndViewing) {
  // One row holds an argument list and the fields expected from it. The rows also pin the
  // defaults: scale 1, no screenshots and "." as their directory. A file name with blanks and
  // shell characters must come through unchanged, and when --record-size is given twice, on either
  // side of --record, the later 1080p wins with 1920 by 1080.
  const struct {
    std::vector<const char*> args;
    std::string record;
    int32_t scale;
    std::vector<int64_t> shots;
    std::string shot_dir;
    bool quiet, fullscreen;
    // The initialisers let a row without --record-size stop early; 0 by 0 then stands for no size
    // given.
    int32_t frame_w = 0, frame_h = 0;  // --record-size's
  } cases[] = {
      {{}, "", 1, {}, ".", false, false},
      {{"--record", "show.mp4", "--quiet"}, "show.mp4", 1, {}, ".", true, false},
      {{"--record", "a b;$(x).webm"}, "a b;$(x).webm", 1, {}, ".", false, false},
      {{"--record", "dir/v.mkv"}, "dir/v.mkv", 1, {}, ".", false, false},
      {{"--record", "v.gif", "--record-size", "720p"}, "v.gif", 1, {}, ".", false, false, 1280, 720},
      {{"--record-size", "720p", "--record", "v.mp4", "--record-size", "1080p"}, "v.mp4", 1, {}, ".", false, false,
       1920, 1080},
      {{"--scale", "8", "--fullscreen"}, "", 8, {}, ".", false, true},
      {{"--screenshot-at", "1,130,4943", "--screenshot-dir", "g"}, "", 1, {1, 130, 4943}, "g", false, false},
  };
  for (const auto& c : cases) {
    // A fresh struct for each row, because a value left by the row before would hide a missing
    // default.
    PlatformOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    EXPECT_EQ(o.record_path, c.record);
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.screenshot_at, c.shots);
    EXPECT_EQ(o.screenshot_dir, c.shot_dir);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.record_width, c.frame_w);
    EXPECT_EQ(o.record_height, c.frame_h);
  }
}

TEST(Options, BadValuesNameTheOption) {
  // Each row must already fail in parsing, before options_check is reached. Many sit just outside
  // a limit: --scale takes 8 in the test above and refuses 9 here, --screenshot-at and --start
  // begin at 1, ".mp4" is a suffix without a name, and "1080P" shows that size names are
  // case-sensitive. A row needs at least one argument, since args[0] labels a failure.
  const std::vector<std::vector<const char*>> bad = {
      {"--frames"},          {"--frames", "0"},     {"--frames", "12x"},    {"--frames", "-4"},
      {"--keys", "5"},       {"--keys", "x:a"},     {"--keys", "5:enter"},  {"--keys", ""},
      {"--keys", "5:ab"},    {"--pointer", "4"},    {"--dump-frames", ""},  {"--bogus"},
      {"headless"},          {"--record", "a.avi"}, {"--record", ".mp4"},   {"--record"},
      {"--scale", "0"},      {"--scale", "9"},      {"--scale", "2x"},      {"--screenshot-at", ""},
      {"--screenshot-at", "3,,4"}, {"--screenshot-at", "0"}, {"--screenshot-dir", ""},
      // One rule for every list: no empty item anywhere.
      {"--keys", "1:a,"},    {"--keys", ",1:a"},    {"--keys", "1:a,,2:b"}, {"--screenshot-at", "1,"},
      {"--screenshot-at", ",1"},
      {"--start", "0"},      {"--start", "-1"},     {"--start", "p"},       {"--start-scene", "0"},
      {"--keys", "5:up"},
      {"--record-size", "720"}, {"--record-size", "1080P"}, {"--record-size", "4k"}, {"--record-size", ""},
  };
  for (const auto& args : bad) {
    PlatformOptions o;
    std::string error;
    EXPECT_FALSE(parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
    // An error is one line without a line break of its own; other tests here hold the start
    // options to the same rule.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Each value is a bit that is masked against the builds field of an option or a key, so one table
// row can belong to several programs.
const OptionBuilds programs[] = {option_linux, option_windows, option_page};

// One table serves the three programs: each takes and lists only its own
// options, and the help of one never names another's.
TEST(Options, EachProgramTakesAndListsItsOwn) {
  for (const OptionBuilds build : programs) {
    // The help is made once for each program and then searched for every row of the table,
    // including the rows that program must not show.
    const std::string usage = options_usage(build);
    for (size_t k = 0; k < option_count; ++k) {
      const OptionSpec& o = option_table[k];
      const bool ours = (o.builds & build) != 0;
      // The page's address spells them as parameters: "frames=N", "scene=N".
      const std::string listed =
          std::string("  ") + (build != option_page ? o.name : o.page_name ? o.page_name : o.name + 2);
      // An entry's head begins its line and ends at its value or its help.
      const bool entry = usage.find("\n" + listed + " ") != std::string::npos ||
                         usage.find("\n" + listed + "=") != std::string::npos;
      // The line break and indent before the name, and the blank or equals sign after it, make
      // this a match of the whole name: the line of --record-size does not count as an entry for
      // --record. On the page a row without a page_name is looked up by its name less the two
      // dashes, so --headless is sought as headless.
      EXPECT_EQ(entry, ours) << int(build) << " " << o.name;
      // Here the name is sought anywhere in the help, so a mention in another option's description
      // fails too. The page is left out because a later test requires that its help hold no double
      // dash at all.
      if (!ours && build != option_page) {
        EXPECT_EQ(usage.find(o.name), std::string::npos) << int(build) << " " << o.name;
      }
      // The list is built by hand because the parse helper cannot pass a build. It stores bare
      // pointers, so the strings behind them must live until options_parse returns.
      std::vector<const char*> args = {"zantrivo", o.name};
      const std::string name = o.name;
      // Each option gets a value it would accept, so that a refusal can only come from the
      // program's build. An option with a stricter format than "1" needs its own branch here.
      if (o.argument)
        args.push_back(name == "--record"        ? "a.mp4"
                       : name == "--record-size" ? "720p"
                       : name == "--keys"        ? "1:a"
                       : name == "--pointer"     ? "1,1"
                                                 : "1");
      PlatformOptions parsed;
      std::string error;
      EXPECT_EQ(options_parse(int(args.size()), args.data(), parsed, error, build), ours) << o.name << error;
      if (!ours && build == option_page) {
        // The page's refusal spells the option with its dashes, as it was typed, although the
        // page's own help leaves them off.
        EXPECT_EQ(error, std::string("option ") + o.name + " is for the desktop program, not the page");
      }
      if (!ours && build == option_windows) {
        EXPECT_EQ(error, name + " is not available on Windows (use the Linux program)");
      }
    }
  }
  // The recorder is the Linux program's alone, and so is what --help says
  // of it; so are the X windows a screensaver run draws into.
  std::string linux_only;
  // Gathers every option that lacks the Windows bit, in table order. Adding such an option or
  // moving one changes the string expected below.
  for (size_t k = 0; k < option_count; ++k)
    if (!(option_table[k].builds & option_windows)) linux_only += std::string(" ") + option_table[k].name;
  EXPECT_EQ(linux_only, " --record --record-size --quiet --window-id --root");
  // The searched text spans a line break and the indent after it, so it pins where the help wraps
  // as well as its words.
  EXPECT_NE(options_usage(option_linux).find("for\n                     --record, each pixel"), std::string::npos);
  // Searching for the bare word, without dashes, also catches "recording" in the running text.
  EXPECT_EQ(options_usage(option_windows).find("record"), std::string::npos);
}

// The line at the top names the program's options in the table's order,
// wrapped before 80 columns; the page's address has none.
TEST(Options, TheUsageLineListsEachProgramsOwn) {
  // The page is checked apart at the end, since its first line lists no options.
  for (const OptionBuilds build : {option_linux, option_windows}) {
    const std::string usage = options_usage(build);
    // Cuts the help at its first blank line. The + 1 keeps the line break that ends the last
    // synopsis line, which the loop below needs to see that line. With no blank line, npos + 1 is
    // 0, the synopsis is empty and the ASSERT stops the test.
    const std::string synopsis = usage.substr(0, usage.find("\n\n") + 1);
    // rfind with position 0 can only match at the very start, so this is a test for a prefix.
    ASSERT_EQ(synopsis.rfind("usage: zantrivo [", 0), 0u) << synopsis;
    std::string want, got;
    // Builds the synopsis as one unwrapped line: a switch adds " [--mute]", and an option whose
    // argument text is N adds its name, a blank and N inside the brackets.
    for (size_t k = 0; k < option_count; ++k)
      if (option_table[k].builds & build)
        want += std::string(" [") + option_table[k].name + (option_table[k].argument ? " " : "") +
                (option_table[k].argument ? option_table[k].argument : "") + "]";
    // Takes the synopsis line by line; nl is the line break that ends the current line, and the
    // next line starts just after it.
    for (size_t at = 0, nl; (nl = synopsis.find('\n', at)) != std::string::npos; at = nl + 1) {
      const std::string line = synopsis.substr(at, nl - at);
      EXPECT_LE(line.size(), 79u) << line;
      // Drops what stands before the first bracket, the program's name or the indent, and joins
      // the lines with one blank, which undoes the wrapping. Every line therefore needs a bracket:
      // without one, substr would get npos and throw.
      got += " " + line.substr(line.find('['));
    }
    EXPECT_EQ(got, want) << int(build);
  }
  EXPECT_EQ(options_usage(option_page).rfind("usage: index.html?PARAMETER&PARAMETER=VALUE...\n\n", 0), 0u);
}

TEST(Options, HelpListsTheKeysOfEachProgram) {
  for (const OptionBuilds build : programs) {
    const std::string usage = options_usage(build);
    // The position of this heading is where the key searches below begin, so that a line of the
    // same shape among the options is not taken for a key.
    const size_t keys = usage.find("\nkeys:\n");
    ASSERT_NE(keys, std::string::npos);
    EXPECT_NE(usage.find("repeated"), std::string::npos);
    for (size_t k = 0; k < key_count; ++k) {
      const KeySpec& key = key_table[k];
      const bool ours = (key.builds & build) != 0;
      // key.key is matched as a whole, even where it lists several keys with commas. The blank
      // after it keeps a short key from matching the beginning of a longer entry.
      EXPECT_EQ(usage.find(std::string("\n  ") + key.key + " ", keys) != std::string::npos, ours) << key.key;
    }
  }
  EXPECT_EQ(options_usage(option_page).find("--"), std::string::npos) << "the page lists no desktop options";
}

TEST(Options, ARepeatedOptionTakesItsLastValue) {
  PlatformOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--frames", "5", "--frames", "7", "--keys", "1:a", "--keys", "2:b", "--scale", "2",
                     "--scale", "3", "--screenshot-at", "4", "--screenshot-at", "9"},
                    o, error))
      << error;
  EXPECT_EQ(o.frames, 7);
  // A repeated list replaces the earlier one and does not add to it: after 1:a and then 2:b only
  // the key at presentation 2 is left. --screenshot-at behaves the same way below.
  ASSERT_EQ(o.keys.size(), 1u);
  EXPECT_EQ(o.keys[0].after_presentation, 2);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.screenshot_at, std::vector<int64_t>{9});
}

TEST(Options, OptionsThatCannotApplyAreRefused) {
  // Every row is valid option by option; only the combination is judged. --scale 1 with --headless
  // is refused although 1 is the default, so what counts is that the option was given, not its
  // value. A.FLAC shows that the sound suffix is recognised in capitals.
  const struct {
    std::vector<const char*> args;
    const char* error;  // empty: accepted
  } cases[] = {
      {{"--headless", "--scale", "2"}, "--scale needs a window or a recording: not with --headless"},
      {{"--headless", "--scale", "1"}, "--scale needs a window or a recording: not with --headless"},
      {{"--headless", "--fullscreen"}, "--fullscreen needs a window: not with --headless"},
      {{"--record", "a.mp4", "--fullscreen"}, "--fullscreen needs a window: not with --record"},
      {{"--record", "a.mp4", "--scale", "2"}, ""},  // a recording's block size
      {{"--record", "a.mp4", "--headless", "--scale", "2"}, ""},
      {{"--mute", "--wav", "a.wav"}, "--mute with --wav would capture nothing: give one or the other"},
      {{"--headless", "--wav", "a.wav", "--mute"}, "--mute with --wav would capture nothing: give one or the other"},
      {{"--pointer", "3,4"}, "--pointer is for headless runs: in a window the pointer is the mouse's"},
      {{"--forever", "--unpaced"}, "--forever is for headless runs: a window runs until it is closed"},
      {{"--headless", "--forever", "--frames", "9"}, "--forever and --frames cannot be used together"},
      {{"--headless", "--forever"}, ""},
      {{"--record", "a.mp4", "--forever"}, ""},
      {{"--scale", "2", "--fullscreen", "--mute"}, ""},
      {{"--headless", "--pointer", "3,4", "--wav", "a.wav"}, ""},
      {{"--record", "a.mp4", "--pointer", "3,4", "--mute"}, ""},
      {{"--headless", "--unpaced"}, "--unpaced needs a window: not with --headless"},
      {{"--record", "a.mp4", "--unpaced"}, "--unpaced needs a window: not with --record"},
      {{"--unpaced", "--scale", "2"}, ""},
      {{"--quiet"}, "--quiet is for recordings: not without --record"},
      {{"--headless", "--quiet"}, "--quiet is for recordings: not without --record"},
      {{"--record", "a.mp4", "--quiet"}, ""},
      {{"--record-size", "720p"}, "--record-size is for recordings: not without --record"},
      {{"--headless", "--record-size", "1080p"}, "--record-size is for recordings: not without --record"},
      {{"--record", "a.mp4", "--record-size", "1080p", "--scale", "2"},
       "--record-size sets the scale itself: not with --scale"},
      {{"--record", "a.ogg", "--record-size", "720p"},
       "--record-size is for pictures: not with --record of the sound alone"},
      {{"--record", "A.FLAC", "--record-size", "720p"},
       "--record-size is for pictures: not with --record of the sound alone"},
      {{"--record", "a.mkv", "--record-size", "720p"}, ""},
      {{"--record", "a.gif", "--record-size", "1080p", "--quiet"}, ""},
      {{"--window-id", "0x400001", "--headless"}, "--window-id needs a display: not with --headless"},
      {{"--root", "--record", "a.mp4"}, "--root needs a display: not with --record"},
      {{"--root", "--scale", "2"}, "--scale with --root: the picture takes the size of the window it is given"},
      {{"--window-id", "7", "--fullscreen"},
       "--fullscreen with --window-id: the picture takes the size of the window it is given"},
      {{"--sound"}, "--sound is for a screensaver run, which is silent without it: a window plays its music anyway"},
      {{"--root", "--sound", "--mute"}, "--sound and --mute cannot be used together"},
      {{"--root", "--wav", "a.wav"},
       "--wav in a screensaver run, which is silent, would capture nothing: add --sound"},
      {{"--root", "--sound", "--wav", "a.wav"}, ""},
      {{"--window-id", "7", "--keys", "1:p", "--frames", "9"}, ""},
  };
  for (const auto& c : cases) {
    PlatformOptions o;
    std::string error;
    // Parsing must succeed for every row, or the refusal would not be the one options_check makes.
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    // !*c.error is true for an empty string, so a row with no message expects options_check to
    // accept.
    EXPECT_EQ(options_check(o, error), !*c.error) << c.args[0] << " " << c.args[1];
    if (*c.error) {
      EXPECT_EQ(error, c.error);
    }
  }
}

// The window a screensaver run draws into: an X window id as xscreensaver
// (0x hex) or xwininfo (decimal) gives it, or --root.
TEST(Options, ScreensaverWindows) {
  // 0x4A00007 and 77594631 are the same number, so the first two ids check that both notations
  // agree. 0x100000000 is 2 to the 32nd, one more than 32 bits hold, and is refused although the
  // field is 64 bits wide. 0 is refused as an id because it is what host_window holds when no id
  // was given.
  const struct {
    std::vector<const char*> args;
    Screensaver mode;
    uint64_t window;
    const char* error;  // empty: accepted
  } cases[] = {
      {{}, Screensaver::none, 0, ""},
      {{"--window-id", "0x4A00007"}, Screensaver::x_window, 0x4a00007, ""},
      {{"--window-id", "77594631"}, Screensaver::x_window, 77594631, ""},
      {{"--window-id", "0X1f"}, Screensaver::x_window, 0x1f, ""},
      {{"--root"}, Screensaver::x_root, 0, ""},
      {{"--window-id", "0"}, Screensaver::none, 0, "bad value for --window-id: '0' (an X window id, decimal or 0x hex)"},
      {{"--window-id", "0x"}, Screensaver::none, 0, "bad value for --window-id: '0x' (an X window id, decimal or 0x hex)"},
      {{"--window-id", "12ab"}, Screensaver::none, 0,
       "bad value for --window-id: '12ab' (an X window id, decimal or 0x hex)"},
      {{"--window-id", "-3"}, Screensaver::none, 0, "bad value for --window-id: '-3' (an X window id, decimal or 0x hex)"},
      {{"--window-id", "0x100000000"}, Screensaver::none, 0,
       "bad value for --window-id: '0x100000000' (an X window id, decimal or 0x hex)"},
      {{"--root", "--window-id", "5"}, Screensaver::none, 0, "--window-id and --root cannot be used together"},
      {{"--window-id", "5", "--root"}, Screensaver::none, 0, "--window-id and --root cannot be used together"},
  };
  for (const auto& c : cases) {
    PlatformOptions o;
    std::string error;
    // Unlike the combinations above, --root together with --window-id is refused by parsing
    // itself, in either order.
    const bool ok = parse(c.args, o, error);
    EXPECT_EQ(ok, !*c.error) << error;
    // After a refusal only the message is compared; the mode and window in those rows merely fill
    // their columns.
    if (!ok) {
      EXPECT_EQ(error, c.error);
      continue;
    }
    EXPECT_EQ(o.screensaver, c.mode);
    EXPECT_EQ(o.host_window, c.window);
  }
}

TEST(Options, SeekingKeysInAScript) {
  PlatformOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--keys", "10:right,20:left,30:home"}, o, error)) << error;
  ASSERT_EQ(o.keys.size(), 3u);
  // Right, left and home are the virtual-key codes 0x27, 0x25 and 0x24.
  EXPECT_EQ(o.keys[0].vk, 0x27);
  EXPECT_EQ(o.keys[1].vk, 0x25);
  EXPECT_EQ(o.keys[2].vk, 0x24);
}

// --start-scene becomes its scene's first frame (the show's, from its scene
// table); a start past --frames, a scene the show does not have and both
// options at once are refused.
TEST(Options, WhereARunStarts) {
  // The starts come from the show itself, so the rows follow changes to its scene table. At least
  // three scenes are needed, because scenes[2] is read below.
  const std::vector<int64_t> scenes = show_scene_starts();
  // Scenes are numbered from 1, so size + 1 is the first number that does not exist.
  const std::string no_such_scene = std::to_string(scenes.size() + 1);
  // Named strings, because the rows keep only c_str() pointers into them. The first is exactly the
  // frame where scene 3 begins, which is still allowed as --frames; the second is one frame too
  // few to reach scene 2.
  const std::string at_three = std::to_string(scenes[2]), before_two = std::to_string(scenes[1] - 1);
  // 0 can mark a refusal because frames count from 1. The limits are inclusive: a start of 500
  // with --frames 500 runs, and 501 does not. Each screenshot must lie at or after the start, so
  // 600,499 is refused for its 499 while 500,600 passes.
  const struct {
    std::vector<const char*> args;
    int64_t start;  // 0: refused
  } cases[] = {
      {{}, 1},
      {{"--start", "500"}, 500},
      {{"--start", "500", "--frames", "500"}, 500},
      {{"--start-scene", "1"}, scenes[0]},
      {{"--start-scene", "3", "--frames", at_three.c_str()}, scenes[2]},
      {{"--start", "501", "--frames", "500"}, 0},
      {{"--start-scene", no_such_scene.c_str()}, 0},
      {{"--start-scene", "2", "--frames", before_two.c_str()}, 0},
      {{"--start", "5", "--start-scene", "2"}, 0},
      {{"--start", "500", "--screenshot-at", "500,600"}, 500},
      {{"--start", "500", "--screenshot-at", "600,499"}, 0},
  };
  for (const auto& c : cases) {
    PlatformOptions o;
    std::string error;
    // A scene the show does not have is refused as soon as it is read.
    if (!parse(c.args, o, error)) {
      EXPECT_EQ(c.start, 0) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
      continue;
    }
    // Runs only on options that parsed. It turns start_scene into a frame in o.start and checks
    // that frame against the other options, so o.start is compared only after it succeeds.
    const bool ok = options_resolve_start(o, scenes, error);
    EXPECT_EQ(ok, c.start != 0) << (c.args.empty() ? "" : c.args[0]) << ": " << error;
    if (ok) EXPECT_EQ(o.start, c.start);
    else EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// GNU's long form: "--name=value" is "--name value" for every option that
// takes a value, and a switch takes none.
TEST(Options, AValueAfterAnEqualsSign) {
  // Compares the fields that options with values fill. The scripted keys are first written out as
  // text, so 1:a,2:space becomes "1:65,2:32,", and both the order and the number of keys count. A
  // field not named here is not compared.
  const auto same = [](const PlatformOptions& a, const PlatformOptions& b) {
    std::string keys_a, keys_b;
    for (const ScriptedKey& k : a.keys) keys_a += std::to_string(k.after_presentation) + ":" + std::to_string(k.vk) + ",";
    for (const ScriptedKey& k : b.keys) keys_b += std::to_string(k.after_presentation) + ":" + std::to_string(k.vk) + ",";
    return a.frames == b.frames && a.start == b.start && a.start_scene == b.start_scene && a.dump_dir == b.dump_dir &&
           keys_a == keys_b && a.wav_path == b.wav_path && a.pointer_x == b.pointer_x && a.pointer_y == b.pointer_y &&
           a.pointer_given == b.pointer_given && a.record_path == b.record_path &&
           a.screenshot_at == b.screenshot_at && a.screenshot_dir == b.screenshot_dir && a.scale == b.scale &&
           a.scale_given == b.scale_given && a.record_width == b.record_width && a.record_height == b.record_height;
  };
  int with_values = 0;
  for (size_t k = 0; k < option_count; ++k) {
    const OptionSpec& spec = option_table[k];
    const std::string name = spec.name;
    PlatformOptions apart, joined;
    std::string error;
    // A switch has no argument text in the table. Given "=1" it must be refused with its bare name
    // in the message, without the value.
    if (!spec.argument) {
      const std::string arg = name + "=1";
      EXPECT_FALSE(parse({arg.c_str()}, joined, error)) << name;
      EXPECT_EQ(error, "option " + name + " takes no value");
      continue;
    }
    ++with_values;
    // The value for --record holds an equals sign itself: --record=a=b.mp4 has to be split at the
    // first one, leaving a=b.mp4. "3" serves as a number, a file name or a directory for the rest.
    const std::string value = name == "--record"    ? "a=b.mp4"
                              : name == "--record-size" ? "1080p"
                              : name == "--keys"    ? "1:a,2:space"
                              : name == "--pointer" ? "-3,4"
                              : name == "--screenshot-at" ? "4,9"
                                                    : "3";
    ASSERT_TRUE(parse({spec.name, value.c_str()}, apart, error)) << name << ": " << error;
    const std::string arg = name + "=" + value;
    ASSERT_TRUE(parse({arg.c_str()}, joined, error)) << arg << ": " << error;
    EXPECT_TRUE(same(apart, joined)) << arg;
    // An empty value is the option's own refusal, as "--frames ''" is.
    const std::string empty = name + "=";
    // Each form writes its message to its own string, so that the two can be compared below.
    std::string apart_error;
    EXPECT_FALSE(parse({empty.c_str()}, joined, error)) << empty;
    EXPECT_FALSE(parse({spec.name, ""}, apart, apart_error)) << name;
    EXPECT_EQ(error, apart_error);
  }
  // Keeps the loop from passing with little tested, should the table show hardly any options with
  // values.
  EXPECT_GE(with_values, 10);
  PlatformOptions o;
  std::string error;
  EXPECT_FALSE(parse({"--bogus=3"}, o, error));
  EXPECT_EQ(error, "unknown option '--bogus'");  // the name, as for "--bogus 3"
  // The equals sign joins a value only to a name in the same argument. As an argument of its own,
  // "=3" is taken whole as the value and is not a number.
  EXPECT_FALSE(parse({"--frames", "=3"}, o, error));
}

// One mistake, one wording: a scene number out of range says the range
// whether it is too small or too large.
TEST(Options, EveryBadSceneNumberSaysTheRange) {
  // The upper end is taken from the show's table, so adding a scene needs no change here.
  const std::string range = "(a scene number from 1 to " + std::to_string(std::size(show_scenes)) + ")";
  const std::string too_many = std::to_string(std::size(show_scenes) + 1);
  // Too small, negative, one too large and not a number at all: all four must give the same text,
  // with only the quoted value differing.
  for (const std::string& n : {std::string("0"), std::string("-1"), too_many, std::string("x")}) {
    PlatformOptions o;
    std::string error;
    EXPECT_FALSE(parse({"--start-scene", n.c_str()}, o, error)) << n;
    EXPECT_EQ(error, "bad value for --start-scene: '" + n + "' " + range);
  }
  // The list the start is resolved from says the same of its own length.
  PlatformOptions o;
  std::string error;
  // start_scene is set directly, without parsing, so that options_resolve_start is the one to
  // refuse. Scene 3 exists in the show but not in the list of two passed below, and the range in
  // the message must end at that list's 2.
  o.start_scene = 3;
  EXPECT_FALSE(options_resolve_start(o, {130, 1162}, error));
  EXPECT_EQ(error, "bad value for --start-scene: '3' (a scene number from 1 to 2)");
}

// The page's lines name its parameters as its address spells them.
TEST(Options, ThePagesWords) {
  // Names are replaced wherever they stand in the text, even inside a quoted item. --start-scene
  // has to be taken as a whole: replacing its --start first would leave start-scene, not scene.
  const struct {
    const char* text;
    const char* page;
  } cases[] = {
      {"bad value for --start-scene: '9' (a scene number from 1 to 5)", "bad value for scene: '9' (a scene number from 1 to 5)"},
      {"--start and --start-scene cannot be used together", "start and scene cannot be used together"},
      {"option --headless takes no value", "option headless takes no value"},
      {"--unpaced needs a window: not with --headless", "unpaced needs a window: not with headless"},
      {"unknown option '--colour'", "unknown option '--colour'"},  // not one of the table's
      {"bad --keys item '1:--frames'", "bad keys item '1:frames'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(options_spelled(c.text, option_page), c.page);
    // For the desktop programs the text passes through unchanged.
    EXPECT_EQ(options_spelled(c.text, option_linux), c.text);
  }
}

// --help states the refusals that options_check makes, each program its
// own: every rule it states is refused, in the table's words.
TEST(Options, HelpStatesTheRefusals) {
  // The full sentence is compared, so the order of the rules and of the partners within each rule
  // is fixed too.
  EXPECT_EQ(options_refusals_text(option_linux),
            "--scale with --headless, --fullscreen with --headless or --record, --unpaced with --headless or "
            "--record, --no-osd with --headless or --record, --quiet without --record, --record-size without "
            "--record, --record-size with --scale, --record-size with --record of the sound alone, --mute with --wav, "
            "--pointer without --headless or --record, --forever without --headless or --record, --forever with "
            "--frames");
  // Partners that Windows lacks drop out of a rule, so --fullscreen is left with --headless alone,
  // and rules about recording disappear entirely.
  EXPECT_EQ(options_refusals_text(option_windows),
            "--scale with --headless, --fullscreen with --headless, --unpaced with --headless, --no-osd with "
            "--headless, --mute with --wav, --pointer without --headless, --forever without --headless, --forever "
            "with --frames");
  // The page keeps only the rules whose options it has, and spells them without dashes.
  EXPECT_EQ(options_refusals_text(option_page),
            "unpaced with headless, no-osd with headless, pointer without headless");
  for (const OptionBuilds build : programs) {
    std::string usage = options_usage(build);
    // The help wraps this sentence, so line breaks become blanks before the search. That works
    // only while its continuation lines are not indented, as an indent would leave more than one
    // blank.
    for (char& c : usage)
      if (c == '\n') c = ' ';
    EXPECT_NE(usage.find(options_refusals_text(build)), std::string::npos) << int(build);
  }
  // Breaks every rule in the table once for each partner and expects options_check to refuse it,
  // so a rule cannot be stated in the help without being enforced.
  for (size_t k = 0; k < option_refusal_count; ++k) {
    const OptionRefusal& r = option_refusals[k];
    for (const char* other : r.others) {
      // A null entry is an unused slot in a row with fewer partners than the array holds.
      if (!other) continue;
      std::vector<const char*> args = {r.option};
      // A row narrowed to the sound alone is met by a sound file.
      const auto value = [&r](const std::string& name) {
        return name == "--record"        ? r.only_if ? "a.flac" : "a.mp4"
               : name == "--record-size" ? "720p"
               : name == "--wav"         ? "a.wav"
               : name == "--pointer"     ? "1,1"
                                         : "2";
      };
      if (find_option_argument(r.option)) args.push_back(value(r.option));
      // A "without" rule is broken by leaving the partner out, so --quiet goes alone. A "with"
      // rule needs both: --mute gives --mute --wav a.wav.
      if (!r.without) {
        args.push_back(other);
        if (find_option_argument(other)) args.push_back(value(other));
      }
      PlatformOptions o;
      std::string error;
      ASSERT_TRUE(parse(args, o, error)) << error;
      EXPECT_FALSE(options_check(o, error)) << r.option << " " << other;
      // The message must begin with the option that the row is about, not with its partner.
      EXPECT_EQ(error.find(r.option), 0u) << error;
    }
  }
}
