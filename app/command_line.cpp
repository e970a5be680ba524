/*
 * Turns an argument vector into PlatformOptions by looking each argument up in one table, whose
 * rows carry the name, the programs that take it, the help text and the function that stores the
 * value. The help text is built from the same rows, and a second table of refusals serves both the
 * check of combinations and the sentence that --help prints about them. options_read runs the
 * steps in order: parse, answer --help or --version, then check what cannot apply together.
 * options_resolve_start and options_start_reachable need the show's scene frames, so they stand
 * apart, and the second reads the start that the first has settled. A failure travels as false and
 * a one-line message, which options_read spells for the program at hand.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "outputs/video_format.hpp"
#include "platform/backend.hpp"
#include "show/show.hpp"

namespace {
// The whole text must be a number: "12x" stops short of the end, and a leading blank or '+' is
// refused by from_chars. A number that parses but lies outside lo..hi has already been written to
// out when false comes back, so a caller must not use out after a failure.
bool parse_int(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty() && out >= lo && out <= hi;
}

// One key name to its virtual-key code; letters and digits as on the keyboard.
bool key_code(const std::string& name, int32_t& code) {
  // The named keys are compared in lower case only, while a single letter is taken in either case.
  if (name == "space") { code = vk::space; return true; }
  if (name == "esc") { code = vk::escape; return true; }
  // The seeking keys (run/seek.hpp).
  if (name == "right") { code = vk::right; return true; }
  if (name == "left") { code = vk::left; return true; }
  if (name == "home") { code = vk::home; return true; }
  // Turns away the empty name as well as longer ones, so that name[0] below is there to read.
  if (name.size() != 1) return false;
  // The ctype functions are undefined for a negative char, so a byte above 127 has to become
  // unsigned before it reaches them.
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (std::isdigit(c)) { code = c; return true; }
  // A letter's code is its capital, so "p" and "P" both give 'P', the value
  // options_start_reachable compares with.
  if (std::isalpha(c)) { code = std::toupper(c); return true; }
  if (c == ' ') { code = vk::space; return true; }
  return false;
}

// A comma list, every item kept: an empty one (",1", "1,", "1,,2") is an
// item like any other, and no item reader takes it.
std::vector<std::string> split_list(const std::string& text) {
  // Begins with one empty item, so n commas give n + 1 items and the list is never empty: "1,,2"
  // becomes "1", "" and "2", and an empty text gives one empty item.
  std::vector<std::string> items(1);
  for (const char c : text) {
    if (c == ',') items.emplace_back();
    else items.back().push_back(c);
  }
  return items;
}

// Returns false whatever the message, so that a refusal can be stored and returned in a single
// statement.
bool bad(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// An empty value comes from "--wav=" or from an empty argument in the shell. The target keeps its
// former content when the value is refused.
bool non_empty(const std::string& v, std::string& to, const char* option, const char* what,
               std::string& error) {
  if (v.empty()) return bad(error, std::string(option) + " needs " + what);
  to = v;
  return true;
}

// Hands out straight to parse_int, so a value refused for its range may still have been stored
// there.
bool whole(const std::string& v, int64_t lo, int64_t hi, int64_t& out, const char* option,
           const char* what, std::string& error) {
  if (parse_int(v, lo, hi, out)) return true;
  return bad(error, std::string("bad value for ") + option + ": '" + v + "' (" + what + ")");
}

bool set_frames(const std::string& v, PlatformOptions& o, std::string& e) {
  // The number goes directly into o.frames. The later checks read a negative count as "no
  // --frames", which is why a value below 1 must not be accepted here.
  return whole(v, 1, INT64_MAX, o.frames, "--frames", "a whole number of at least 1", e);
}

bool set_pointer(const std::string& v, PlatformOptions& o, std::string& e) {
  // Splits at the first comma only: "3,4,5" leaves "4,5" for y, which parse_int refuses. Both
  // numbers are read before either is stored, so a bad pair changes nothing in the options, and
  // the limits keep both within int32_t for the casts.
  const auto comma = v.find(',');
  int64_t x = 0, y = 0;
  if (comma == std::string::npos || !parse_int(v.substr(0, comma), -100000, 100000, x) ||
      !parse_int(v.substr(comma + 1), -100000, 100000, y))
    return bad(e, "bad value for --pointer: '" + v + "' (expected X,Y)");
  o.pointer_x = int32_t(x);
  o.pointer_y = int32_t(y);
  o.pointer_given = true;
  return true;
}

bool set_record(const std::string& v, PlatformOptions& o, std::string& e) {
  // The container is wanted only to learn whether the name's ending is known. The path is what is
  // kept, and records_sound_alone derives the container from it again.
  RecordContainer container;
  if (!record_container_for(v, container))
    return bad(e, "bad value for --record: '" + v + "' (a file name ending in " + video_extensions_text() + ")");
  o.record_path = v;
  return true;
}

bool set_record_size(const std::string& v, PlatformOptions& o, std::string& e) {
  for (const RecordSize& size : record_sizes)
    if (v == size.name) {
      // Width and height are set as a pair, and a width above 0 is what tells given() that
      // --record-size was used.
      o.record_width = size.width;
      o.record_height = size.height;
      return true;
    }
  return bad(e, "bad value for --record-size: '" + v + "' (720p or 1080p)");
}

// A recording of the sound alone, which has no picture to size.
bool records_sound_alone(const PlatformOptions& o) {
  // Left unset until record_container_for accepts the path. The && below keeps video_format from
  // reading it before that.
  RecordContainer container;
  return record_container_for(o.record_path, container) && !video_format(container).pictures;
}

bool set_screenshot_at(const std::string& v, PlatformOptions& o, std::string& e) {
  // Starts afresh, so a repeated option replaces the earlier list: after "--screenshot-at 5
  // --screenshot-at 9" only 9 is left.
  o.screenshot_at.clear();
  if (v.empty()) return bad(e, "--screenshot-at needs at least one presentation number");
  for (const std::string& item : split_list(v)) {
    int64_t p = 0;
    if (!parse_int(item, 1, INT64_MAX, p))
      return bad(e, "bad --screenshot-at item '" + item + "' (presentation numbers from 1)");
    o.screenshot_at.push_back(p);
  }
  if (o.screenshot_at.empty()) return bad(e, "--screenshot-at needs at least one presentation number");
  return true;
}

bool set_start(const std::string& v, PlatformOptions& o, std::string& e) {
  // 1 is the first presentation, and options_resolve_start takes a start of 1 to mean that --start
  // asks for nothing.
  return whole(v, 1, INT64_MAX, o.start, "--start", "a presentation number from 1", e);
}

// The one wording for every scene number refused, here and in
// options_resolve_start.
std::string scene_range(size_t scenes) { return "a scene number from 1 to " + std::to_string(scenes); }

bool set_start_scene(const std::string& v, PlatformOptions& o, std::string& e) {
  int64_t n = 0;
  // The upper limit is the length of show_scenes, so the check and its message follow the table of
  // scenes.
  const int64_t scenes = int64_t(std::size(show_scenes));
  if (!whole(v, 1, scenes, n, "--start-scene", scene_range(size_t(scenes)).c_str(), e)) return false;
  // Scenes count from 1, which leaves 0 in start_scene to mean that none was asked for.
  o.start_scene = int32_t(n);
  return true;
}

// An X window id as xscreensaver writes one (0x hex) or as xwininfo may
// (decimal). The root window is asked for with --root.
bool set_window_id(const std::string& v, PlatformOptions& o, std::string& e) {
  // A bare "0x" is too short to count as hex. It is then read as decimal, stops at the 'x' and is
  // refused. With "0x1a" the two prefix characters are skipped, since from_chars takes no prefix,
  // and "1a" in base 16 gives 26.
  const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
  const char* first = v.data() + (hex ? 2 : 0);
  const char* end = v.data() + v.size();
  uint64_t id = 0;
  auto [p, ec] = std::from_chars(first, end, id, hex ? 16 : 10);
  // Read in 64 bits and then held to 32, so a number too large is refused instead of being cut
  // down to some other window's ID.
  if (ec != std::errc() || p != end || first == end || id == 0 || id > UINT32_MAX)
    return bad(e, "bad value for --window-id: '" + v + "' (an X window id, decimal or 0x hex)");
  // The setters run in the order of the command line, so each of the two looks for the other:
  // whichever comes second is refused. Giving the same one twice is allowed.
  if (o.screensaver == Screensaver::x_root) return bad(e, "--window-id and --root cannot be used together");
  o.screensaver = Screensaver::x_window;
  o.host_window = id;
  return true;
}

bool set_root(const std::string&, PlatformOptions& o, std::string& e) {
  if (o.screensaver == Screensaver::x_window) return bad(e, "--window-id and --root cannot be used together");
  o.screensaver = Screensaver::x_root;
  return true;
}

bool set_scale(const std::string& v, PlatformOptions& o, std::string& e) {
  int64_t n = 0;
  if (!whole(v, 1, 8, n, "--scale", "a whole number from 1 to 8", e)) return false;
  o.scale = int32_t(n);
  // The number alone cannot show whether it came from the user, so a flag records it for given()
  // and check_screensaver.
  o.scale_given = true;
  return true;
}
}  // namespace

// The order of --help.
const OptionSpec option_table[] = {
    {"--headless", nullptr, option_everywhere,
     "no window and no sound device; a virtual clock, so a run\nis fast and the same every time; without a count of\n"
     "frames, it ends after the start-up and one cycle",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.headless = true; }},
    {"--frames", "N", option_everywhere, "end with status 0 after N presented frames", set_frames},
    {"--forever", nullptr, option_desktop,
     "headless, without --frames: go on past the start-up and\n"
     "one cycle until a signal (or a pause with no key left)\nends the run",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.forever = true; }, " (--record too)"},
    {"--start", "P", option_everywhere,
     "start at presentation P, as if the show had played up to\nthere: the frames before it are played unseen, fast,\nand the window's title says how far they have come",
     set_start},
    {"--start-scene", "N", option_everywhere, "start at the first frame of scene N (1 to 5) of the\nfirst cycle",
     set_start_scene, nullptr, "scene"},
    {"--dump-frames", "DIR", option_desktop, "write every presented frame to DIR/frame-00001.ppm, ...",
     [](const std::string& v, PlatformOptions& o, std::string& e) {
       // These small wrappers only bind the target field, the option's name and the noun for the
       // message. The test itself is in non_empty.
       return non_empty(v, o.dump_dir, "--dump-frames", "a directory", e);
     }},
    {"--keys", "SPEC", option_everywhere,
     "scripted key presses: P:KEY items, comma-separated; KEY is\none character, space, esc, right, left or home, pressed\nright after frame P",
     [](const std::string& v, PlatformOptions& o, std::string& e) { return options_parse_keys(v, o.keys, e); }},
    {"--wav", "FILE", option_desktop, "capture what the show plays as a 16-bit mono WAV file",
     [](const std::string& v, PlatformOptions& o, std::string& e) {
       return non_empty(v, o.wav_path, "--wav", "a file name", e);
     }},
    {"--mute", nullptr, option_everywhere, "play no sound",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.mute = true; }},
    {"--pointer", "X,Y", option_everywhere, "headless pointer position in the window (default -100,-100)",
     set_pointer},
    // Linux's alone: the recorder drives ffmpeg through POSIX pipes.
    {"--record", "FILE", option_linux,
     "render the show headless into a video or sound file\n({videos}) through\nffmpeg; without --frames, start-up and one cycle",
     set_record},
    {"--record-size", "SIZE", option_linux,
     "720p or 1080p: a recording of 1280 x 720 or 1920 x 1080\npixels, the picture at the largest whole-pixel scale\n"
     "that fits (2 or 4) and centred on black",
     set_record_size},
    {"--quiet", nullptr, option_linux, "no progress line while recording",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.quiet = true; }},
    {"--screenshot-at", "P,...", option_desktop, "write presentations P, ... as zantrivo-NNNNN.png",
     set_screenshot_at},
    {"--screenshot-dir", "DIR", option_desktop, "where those and the F12 screenshots go (default .)",
     [](const std::string& v, PlatformOptions& o, std::string& e) {
       return non_empty(v, o.screenshot_dir, "--screenshot-dir", "a directory", e);
     }},
    {"--scale", "N", option_desktop, "window of 256 N x 256 N pixels, N from 1 to 8", set_scale,
     "; for\n--record, each pixel an N x N block (default 4, 1 for .mkv,\n2 for .gif)"},
    {"--fullscreen", nullptr, option_desktop, "start in fullscreen (F11 or Alt+Enter toggles it)",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.fullscreen = true; }},
    {"--unpaced", nullptr, option_everywhere,
     "in a window, present as fast as the show runs: scene one,\nthe start-up and the fades are not held to 50 per second",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.unpaced = true; }},
    {"--no-osd", nullptr, option_everywhere,
     "in a window, no notes (what a key did, where a seek landed)\nand no key help over the picture",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.no_osd = true; }},
    // xscreensaver starts its display modes with --root and its preview
    // with --window-id.
    {"--window-id", "ID", option_linux,
     "draw into the X window ID (decimal or 0x hex) as a\nscreensaver: at its size, silent, no keys", set_window_id},
    {"--root", nullptr, option_linux, "as --window-id, into $XSCREENSAVER_WINDOW (as xscreensaver\nstarts its modes), else the root window",
     set_root},
    {"--sound", nullptr, option_desktop, "play the music in a screensaver run, silent without it",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.sound = true; }},
    {"--help", nullptr, option_everywhere, "print this text and exit",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.help = true; }},
    {"--version", nullptr, option_everywhere, "print the version and exit",
     [](const std::string&, PlatformOptions& o, std::string&) { return o.version = true; }},
};
// Must be worked out here, next to the definition: the header declares the array without a length,
// and sizeof cannot be applied to that.
const size_t option_count = sizeof option_table / sizeof option_table[0];

// The order of --help, as the README's table of keys.
const KeySpec key_table[] = {
    {"Escape", option_everywhere, "fade to black and quit"},
    {"Space", option_everywhere, "next scene"},
    {"1", option_everywhere, "scroll text on / off"},
    {"4", option_everywhere, "raster bars moving / still"},
    {"5, 6", option_everywhere, "50, 100 frames per second"},
    {"8", option_everywhere, "frame rate and frame counter (hexadecimal) on / off"},
    {"B", option_everywhere, "blur on / off"},
    {"F", option_everywhere, "fading trails on / off"},
    {"G", option_everywhere, "glare on / off"},
    {"O", option_everywhere, "hold the music: keep the current bar / compose again"},
    {"P", option_everywhere, "pause / resume"},
    {"W", option_everywhere, "next background: black, white, sky colour, keep"},
    {"F11, Alt+Enter", option_desktop, "fullscreen on / off"},
    {"F12", option_desktop, "write the picture on screen as zantrivo-NNNNN.png"},
    {"Right", option_everywhere, "the next scene's first frame (the show plays on unseen)"},
    {"Left", option_everywhere, "back to this scene's first frame (in its first two\nseconds, the scene before's)"},
    {"Home", option_everywhere, "back to the start"},
    {"M", option_everywhere, "sound off / on (the captures keep it)"},
    {"-, +", option_everywhere, "volume down / up (the captures keep it whole)"},
    {"9, 0", option_everywhere, "volume down / up, as - and +"},
    {"H, ?", option_everywhere, "the key help over the picture on / off"},
};
const size_t key_count = sizeof key_table / sizeof key_table[0];

namespace {
// Whether an option was given, as options_check sees it: before a
// recording's own defaults (main_linux.cpp) are set.
bool given(const PlatformOptions& o, const std::string& name) {
  // An unlisted name counts as not given, so an option named in a new row of option_refusals needs
  // its own line here. Without one, a rule for that option would never apply.
  if (name == "--headless") return o.headless;
  if (name == "--record") return !o.record_path.empty();
  if (name == "--scale") return o.scale_given;
  if (name == "--fullscreen") return o.fullscreen;
  if (name == "--unpaced") return o.unpaced;
  if (name == "--no-osd") return o.no_osd;
  if (name == "--quiet") return o.quiet;
  if (name == "--record-size") return o.record_width > 0;
  if (name == "--mute") return o.mute;
  if (name == "--wav") return !o.wav_path.empty();
  if (name == "--pointer") return o.pointer_given;
  if (name == "--forever") return o.forever;
  // A negative count stands for no limit, so 0 and above means that --frames was used.
  if (name == "--frames") return o.frames >= 0;
  return false;
}

// Matches the whole name exactly, with no abbreviations. The pointer leads into the static table,
// so it stays valid for the whole run.
const OptionSpec* find_option(const std::string& name) {
  for (size_t k = 0; k < option_count; ++k)
    if (name == option_table[k].name) return &option_table[k];
  return nullptr;
}

// A name that is not in the table counts as one the program does not take.
bool takes(const char* name, OptionBuilds build) {
  const OptionSpec* spec = find_option(name);
  return spec && (spec->builds & build);
}

// A screensaver run draws at the host window's size and plays only when
// asked to.
bool check_screensaver(const PlatformOptions& o, std::string& error) {
  // With both given, --record is the one named, as the option that also accounts for running
  // without a window.
  const char* offscreen = !o.record_path.empty() ? "--record" : o.headless ? "--headless" : nullptr;
  const Screensaver s = o.screensaver;
  const bool saver = s != Screensaver::none;
  // Without a screensaver run this falls through to "/p", which does no harm because name is read
  // only where saver holds.
  const char* name = s == Screensaver::x_root        ? "--root"
                     : s == Screensaver::x_window    ? "--window-id"
                     : s == Screensaver::full_screen ? "/s"
                                                     : "/p";
  if (saver && offscreen) return bad(error, std::string(name) + " needs a display: not with " + offscreen);
  if (saver && (o.scale_given || o.fullscreen))
    return bad(error, std::string(o.fullscreen ? "--fullscreen" : "--scale") + " with " + name +
                          ": the picture takes the size of the window it is given");
  // From here on the order matters for the wording: --sound outside a screensaver run is answered
  // first, then --sound with --mute, and --wav only once it is known that no sound was asked for.
  if (o.sound && !saver)
    return bad(error, "--sound is for a screensaver run, which is silent without it: a window plays its music anyway");
  if (o.sound && o.mute) return bad(error, "--sound and --mute cannot be used together");
  if (saver && !o.sound && !o.wav_path.empty())
    return bad(error, "--wav in a screensaver run, which is silent, would capture nothing: add --sound");
  return true;
}
}  // namespace

// The order of --help's sentence and of the checks: the first that
// applies is the one line said.
const OptionRefusal option_refusals[] = {
    // A recording is headless too, and its --scale is its block size.
    {"--scale", {"--headless"}, false, "--scale needs a window or a recording: not with {other}", "--record"},
    {"--fullscreen", {"--headless", "--record"}, false, "--fullscreen needs a window: not with {other}"},
    {"--unpaced", {"--headless", "--record"}, false, "--unpaced needs a window: not with {other}"},
    {"--no-osd", {"--headless", "--record"}, false, "--no-osd needs a window: not with {other}"},
    {"--quiet", {"--record"}, true, "--quiet is for recordings: not without --record"},
    {"--record-size", {"--record"}, true, "--record-size is for recordings: not without --record"},
    {"--record-size", {"--scale"}, false, "--record-size sets the scale itself: not with --scale"},
    {"--record-size", {"--record"}, false, "--record-size is for pictures: not with --record of the sound alone",
     nullptr, records_sound_alone, "of the sound alone"},
    {"--mute", {"--wav"}, false, "--mute with --wav would capture nothing: give one or the other"},
    {"--pointer", {"--headless", "--record"}, true,
     "--pointer is for headless runs: in a window the pointer is the mouse's"},
    {"--forever", {"--headless", "--record"}, true, "--forever is for headless runs: a window runs until it is closed"},
    {"--forever", {"--frames"}, false, "--forever and --frames cannot be used together"},
};
const size_t option_refusal_count = sizeof option_refusals / sizeof option_refusals[0];

// Goes through the refusals in table order and reports just the first that applies. The options
// are only read, so the result rests on the fields the parser has filled in.
bool options_check(const PlatformOptions& o, std::string& error) {
  for (const OptionRefusal& r : option_refusals) {
    // A rule is passed over when its option is absent, when the exempting option is there too, or
    // when its extra condition fails. With "--headless --record a.mkv --scale 2" the --scale rule
    // names --record as its exemption and so stays silent.
    if (!given(o, r.option) || (r.unless && given(o, r.unless)) || (r.only_if && !r.only_if(o))) continue;
    const char* other = nullptr;
    // The list has two places, and a row that names one option leaves the second null, hence the
    // test before given().
    for (const char* name : r.others)
      if (name && given(o, name)) {
        other = name;
        break;
      }
    // A "without" rule applies when none of the others was given, any other rule when one was. For
    // --pointer in a window, other stays null and without is true, so the rule refuses; adding
    // --headless sets other and the rule is skipped.
    if (r.without ? other != nullptr : other == nullptr) continue;
    error = r.message;
    // 7 is the length of "{other}". Only a row whose without is false may use the placeholder,
    // because in a "without" rule that gets this far other is null.
    if (const size_t at = error.find("{other}"); at != std::string::npos) error.replace(at, 7, other);
    return false;
  }
  // The screensaver rules come last, so a refusal from the table is reported ahead of them.
  return check_screensaver(o, error);
}

// Builds the sentence from the rows that concern this program. The row for --unpaced reads
// "--unpaced with --headless or --record" on Linux, but on the page, which does not take --record,
// it shrinks to "unpaced with headless".
std::string options_refusals_text(OptionBuilds build) {
  std::string text;
  for (const OptionRefusal& r : option_refusals) {
    if (!takes(r.option, build)) continue;
    std::string others;
    for (const char* name : r.others)
      if (name && takes(name, build)) others += std::string(others.empty() ? "" : " or ") + name;
    // A rule about an option this program lacks (--quiet without --record
    // where nothing records) is no rule of its.
    if (others.empty()) continue;
    text += std::string(text.empty() ? "" : ", ") + r.option + (r.without ? " without " : " with ") + others;
    if (r.only_if_text) text += std::string(" ") + r.only_if_text;
  }
  // The names are collected with their dashes, as find_option needs them, and respelled once at
  // the end.
  return options_spelled(text, build);
}

bool options_parse_keys(const std::string& spec, std::vector<ScriptedKey>& out, std::string& error) {
  // Cleared first, so that a repeated --keys replaces the earlier script instead of adding to it.
  out.clear();
  if (spec.empty()) return bad(error, "--keys needs at least one P:KEY item");
  for (const std::string& item : split_list(spec)) {
    // Split at the first colon: "12:space" gives presentation 12 and the space key. "12:" leaves
    // an empty name, which key_code refuses. Presentation 0 is accepted here, unlike in --start
    // and --screenshot-at, which count from 1.
    const auto colon = item.find(':');
    int64_t p = 0;
    int32_t vk = 0;
    if (colon == std::string::npos || !parse_int(item.substr(0, colon), 0, INT64_MAX, p) ||
        !key_code(item.substr(colon + 1), vk))
      return bad(error, "bad --keys item '" + item + "' (expected P:KEY, KEY one character, space, esc, right, left or home)");
    // Items stay in the order written, which need not be the order of their presentations.
    // options_start_reachable sorts a copy of its own.
    out.push_back({p, vk});
  }
  if (out.empty()) return bad(error, "--keys needs at least one P:KEY item");
  return true;
}

namespace {
// Why `build` refuses an option that only the programs `builds` take.
std::string elsewhere(const std::string& arg, uint8_t builds, OptionBuilds build) {
  // The caller has already found that the row lacks this program's bit, so the tests only choose
  // the wording. For example, --record on Windows is answered with the pointer to the Linux
  // program.
  if (build == option_page) return "option " + arg + " is for the desktop program, not the page";
  if (build == option_windows && (builds & option_linux))
    return arg + " is not available on Windows (use the Linux program)";
  if (builds & option_windows) return "option " + arg + " is for the Windows program, not this one";
  return "option " + arg + " is for the page, not the desktop program";
}

// "elsewhere" is kept apart from "bad" only so that options_read can leave out the hint to --help.
// The enum is scoped because functions of both names exist beside it.
enum class Parsed { ok, bad, elsewhere };

// Stores each option as it is read, so after a failure out holds the options before the bad one.
// Setters overwrite what is there, which is how a repeated option takes its last value, and rules
// between options mostly wait for options_check.
Parsed parse(int argc, const char* const* argv, PlatformOptions& out, std::string& error, OptionBuilds build) {
  // Sets the message and passes the kind of failure through, so that each refusal below is one
  // return statement.
  const auto refuse = [&error](Parsed why, std::string message) {
    error = std::move(message);
    return why;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h") arg = "--help";
    // GNU's long form, "--frames=5", beside "--frames 5".
    std::string value;
    bool attached = false;
    // Only the first '=' splits, and only in an argument that begins with "--": "--wav=a=b.wav"
    // gives the name "--wav" and the value "a=b.wav". The flag is kept beside the value because
    // "--wav=" attaches an empty one, which must not fetch the next argument.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
      attached = true;
    }
    const OptionSpec* spec = find_option(arg);
    if (!spec) return refuse(Parsed::bad, "unknown option '" + arg + "'");
    // Tested before the value is looked for, so an option of another program is named as such even
    // when its value is missing.
    if (!(spec->builds & build)) return refuse(Parsed::elsewhere, elsewhere(arg, spec->builds, build));
    if (!spec->argument && attached) return refuse(Parsed::bad, "option " + arg + " takes no value");
    if (spec->argument && !attached) {
      if (i + 1 >= argc) return refuse(Parsed::bad, "option " + arg + " needs a value");
      // Takes the next argument whatever it looks like, so that "--pointer -5,3" works. It follows
      // that "--wav --mute" names a file "--mute".
      value = argv[++i];
    }
    // The setter has written its own message when it fails. A plain switch assigns true and
    // returns that same true, so it cannot fail; --root can, when --window-id came before it.
    if (!spec->apply(value, out, error)) return Parsed::bad;
  }
  return Parsed::ok;
}
}  // namespace

std::string options_spelled(const std::string& text, OptionBuilds build) {
  // The desktop programs use the names as they stand in the table, so only the page's text is
  // rewritten.
  if (build != option_page) return text;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // Without a "--" at i, end stays at i + 2, no lookup is made and one character is copied. With
    // one, the name runs on over lower-case letters and hyphens, so "--start-scene" is matched
    // whole and not as "--start".
    size_t end = i + 2;
    if (text.compare(i, 2, "--") == 0)
      while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    const OptionSpec* spec = end > i + 2 ? find_option(text.substr(i, end - i)) : nullptr;
    if (!spec) {
      // An unknown name is copied one character at a time and the search goes on behind it, so
      // text that merely looks like an option comes through unchanged.
      out.push_back(text[i++]);
      continue;
    }
    // The page turns "bad value for --start-scene: '9'" into "bad value for scene: '9'". An option
    // with no page name of its own just loses its two dashes.
    out += spec->page_name ? spec->page_name : spec->name + 2;
    i = end;
  }
  return out;
}

bool options_parse(int argc, const char* const* argv, PlatformOptions& out, std::string& error,
                   OptionBuilds build) {
  return parse(argc, argv, out, error, build) == Parsed::ok;
}

bool options_resolve_start(PlatformOptions& o, const std::vector<int64_t>& scene_starts, std::string& error) {
  // Run this once per set of options: it overwrites o.start, and a second call with --start-scene
  // would take the resolved start for a --start from the user unless it is 1.
  const bool by_scene = o.start_scene != 0;
  if (by_scene && o.start != 1) return bad(error, "--start and --start-scene cannot be used together");
  // The option and its value are kept as the user gave them, because o.start may be replaced below
  // while the message must still quote the command line.
  const std::string option = by_scene ? "--start-scene" : "--start";
  const std::string given = std::to_string(by_scene ? int64_t(o.start_scene) : o.start);
  if (by_scene) {
    // Compares with the list passed in, not with show_scenes, and so guards the index below. Scene
    // 2 of starts {1, 700} reads element 1 and sets the start to 700.
    if (size_t(o.start_scene) > scene_starts.size())
      return bad(error, "bad value for --start-scene: '" + given + "' (" + scene_range(scene_starts.size()) + ")");
    o.start = scene_starts[size_t(o.start_scene) - 1];
  }
  // --frames counts from presentation 1, not from the start. "--start 10 --frames 10" therefore
  // still presents one frame, while "--start 11 --frames 10" would present none and is refused.
  if (o.frames >= 0 && o.start > o.frames)
    return bad(error, "bad value for " + option + ": '" + given + "' (presentation " + std::to_string(o.start) +
                          " is past the last one, " + std::to_string(o.frames) + ")");
  // Frames before the start are never presented: a screenshot of one would
  // silently not be written.
  for (const int64_t p : o.screenshot_at)
    if (p < o.start)
      return bad(error, "bad --screenshot-at item '" + std::to_string(p) + "' (before the start, presentation " +
                            std::to_string(o.start) + ")");
  return true;
}

namespace {
// Words into lines of at most `width` columns, each ended by a line feed.
std::string wrapped(const std::string& text, size_t width) {
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // The 1 is the blank that would join the word to the line. A word longer than width is never
    // cut: it gets a line to itself and runs over.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // Steps over the blank. After the last word at lands beyond the end of the text, which ends
    // the loop.
    at = end + 1;
  }
  if (!line.empty()) out += line + "\n";
  return out;
}

// The first presentation at or after p whose frame pumps a key.
int64_t next_pump(const KeyPumps& k, int64_t p) {
  // With no scenes known, each presentation is taken to pump keys. This also keeps a cycle of 0
  // out of the division and out of a search that would never end.
  if (k.scenes.empty() || k.cycle <= 0) return p;
  const int64_t first = k.scenes.front().first;
  // Starts in the cycle p falls in and returns at the first scene that ends at or after p, so
  // scenes must be in ascending order. With scenes 101-200 and 251-300 and a cycle of 300, p = 220
  // lies between scenes and gives 251, p = 420 lies inside scene one's repeat and stays 420, and p
  // = 650 is past cycle 1's last scene, so cycle 2 gives 701.
  for (int64_t c = p <= first ? 0 : (p - first) / k.cycle;; ++c)
    for (const auto& [a, b] : k.scenes)
      if (p <= b + c * k.cycle) return std::max(p, a + c * k.cycle);
}
}  // namespace

bool options_start_reachable(const PlatformOptions& o, const KeyPumps& k, std::string& error) {
  // Nothing can stop the show before its first presentation or without keys. o.start has to be
  // final by now, so with --start-scene this follows options_resolve_start.
  if (o.start <= 1 || o.keys.empty()) return true;
  // Works on a sorted copy and leaves the script alone. The sort is stable so that keys due at the
  // same presentation keep their written order, which decides whether a P pauses or resumes.
  std::vector<ScriptedKey> keys = o.keys;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.after_presentation < b.after_presentation; });
  // One key a pump: a key comes in at the first pump once it is due and
  // the one before it is in, and is acted on at the next frame's.
  int64_t last_pump = 0, paused_at = 0;
  bool paused = false;
  // Keys taken in inside the pause loop may leave the next one a frame
  // earlier than this counts: only a pause two frames short is certain.
  int64_t margin = 0;
  for (const ScriptedKey& key : keys) {
    // These keys can end a pause or move the show in ways not followed here, so the answer is true
    // and the run finds out for itself.
    if (key.vk == vk::space || key.vk == vk::escape || key.vk == vk::right || key.vk == vk::left ||
        key.vk == vk::home)
      return true;
    if (paused) {
      // In a window the count stands still during a pause, so a key due later than paused_at never
      // comes in, nor do those after it. Headless, such keys are still taken.
      if (!o.headless && key.after_presentation > paused_at) break;
      if (key.vk == 'P') paused = false;
      // The count has not moved during the pause, so the next key after it is looked for from
      // paused_at + 1.
      last_pump = paused_at;
      margin = 1;
      continue;
    }
    // Two keys due at presentation 10 cannot share a pump: the first takes 10 and the second is
    // looked for from 11 on.
    const int64_t pump = next_pump(k, std::max(key.after_presentation, last_pump + 1));
    // This key, and so the later ones, would come in no earlier than the start, which is therefore
    // reached.
    if (pump >= o.start) return true;
    last_pump = pump;
    if (key.vk == 'P') {
      paused = true;
      // The pause takes hold one pump after the key came in. With each frame pumping, a P due at
      // 12 comes in at 12 and stops the show at 13: --start 13 is still reached, --start 14 is not
      // unless a later key resumes.
      paused_at = next_pump(k, pump + 1);
      if (paused_at + margin >= o.start) return true;
    }
  }
  // Reached after the last key or after the break above. Only a pause still in force short of the
  // start is an error.
  if (!paused || paused_at + margin >= o.start) return true;
  error = "cannot reach --start " + std::to_string(o.start) + ": the keys pause the show at presentation " +
          std::to_string(paused_at);
  return false;
}

std::string options_usage(OptionBuilds build) {
  // The page's address takes the options as parameters: "frames=N", not
  // "--frames N".
  const bool page = build == option_page;
  // Gives "--frames N" for the desktop and "frames=N" for the page, where --start-scene becomes
  // "scene=N". The synopsis and the entries share it.
  auto spelled = [page](const OptionSpec& o) {
    const char* name = o.name;
    const char* argument = o.argument;
    std::string s = !page ? name : o.page_name ? o.page_name : name + 2;
    if (argument) {
      s.push_back(page ? '=' : ' ');
      s.append(argument);
    }
    return s;
  };
  // The synopsis, wrapped before 80 columns, then one entry per option.
  std::string text = page ? "usage: index.html?PARAMETER&PARAMETER=VALUE...\n\n" : "usage: zantrivo";
  // Holds only the line being filled, to measure its width, while text collects the whole output.
  std::string line = text;
  const std::string indent(16, ' ');
  for (size_t k = 0; k < option_count && !page; ++k) {
    const OptionSpec& o = option_table[k];
    if (!(o.builds & build)) continue;
    std::string item = " [" + spelled(o) + "]";
    // Each item brings its own leading blank. When it would pass column 79 a new line begins with
    // the indent, and that blank is dropped.
    if (line.size() + item.size() > 79) {
      text += "\n" + indent;
      line = indent;
      item.erase(0, 1);
    }
    text += item;
    line += item;
  }
  if (!page) text += "\n\n";
  // The width of the left column, so help texts begin after 21 characters.
  constexpr size_t column = 21;
  auto entry = [&text](std::string head, std::string help) {
    head.insert(0, "  ");
    // "--frames N" is 12 characters with its indent and gets 9 blanks to reach 21.
    // "--screenshot-dir DIR" comes to 22, already past the column, and gets the minimum of 2.
    head.append(head.size() + 2 <= column ? column - head.size() : 2, ' ');
    // Indents each continuation line under the help column. The search resumes just after the line
    // feed, and the blanks inserted there hold no further one.
    for (size_t nl = help.find('\n'); nl != std::string::npos; nl = help.find('\n', nl + 1))
      help.insert(nl + 1, column, ' ');
    text += head + help + "\n";
  };
  // Recordings are spoken of only where --record is taken.
  const bool records = (find_option("--record")->builds & build) != 0;
  for (size_t k = 0; k < option_count; ++k) {
    const OptionSpec& o = option_table[k];
    if (!(o.builds & build)) continue;
    std::string help = o.help;
    // Added before the placeholder is looked for, so "{videos}" would be filled in here too. The
    // flag is read from the row of --record, which therefore has to stay in the table.
    if (records && o.recording_help) help += o.recording_help;
    // 8 is the length of "{videos}". Only the first occurrence is replaced, so a help text may
    // hold it once.
    if (const size_t at = help.find("{videos}"); at != std::string::npos)
      help.replace(at, 8, video_extensions_text());
    entry(spelled(o), help);
  }
  // The refusals from their table, so that the text is what the check does.
  const std::string notes =
      page ? "A repeated parameter takes its last value. Parameters that cannot apply are refused: " +
                 options_refusals_text(build) + "."
           : "A repeated option takes its last value; --frames=5 is --frames 5, and so on. "
             "Options that cannot apply are refused with status 2: " +
                 options_refusals_text(build) + ".";
  text += "\n" + wrapped(notes, 79) + "\nkeys:\n";
  for (size_t k = 0; k < key_count; ++k)
    if (key_table[k].builds & build) entry(key_table[k].key, key_table[k].action);
  return text;
}

// The whole command line is parsed before anything is answered, so a bad option after --help still
// ends with status 2. The answer comes before options_check, so --help is printed even beside
// options that exclude each other.
int options_read(int argc, const char* const* argv, PlatformOptions& options, OptionBuilds build) {
  std::string error;
  if (const Parsed parsed = parse(argc, argv, options, error, build); parsed != Parsed::ok) {
    // The page shows one line: its address has no --help to point to. Nor
    // has another program's option, which this one's --help leaves out.
    const bool hint = build != option_page && parsed == Parsed::bad;
    std::fprintf(stderr, "zantrivo: %s\n%s", options_spelled(error, build).c_str(), hint ? "try 'zantrivo --help'\n" : "");
    return 2;
  }
  // 0 and 1 both end the program here, for an answer written or one that failed. Only -1 lets the
  // checks go on.
  if (const int status = options_answer(options, build); status >= 0) return status;
  if (!options_check(options, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", options_spelled(error, build).c_str());
    return 2;
  }
  return -1;
}

int options_answer(const PlatformOptions& options, OptionBuilds build) {
  if (!options.help && !options.version) return -1;
  // With both given, the help is printed and the version is not.
  if (options.help) std::fputs(options_usage(build).c_str(), stdout);
  else std::printf("zantrivo %s\n", ZANTRIVO_VERSION);
  // An answer that could not be written (a full disk, a closed pipe) is
  // no answer.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zantrivo: cannot write the %s: %s\n", options.help ? "help text" : "version",
                 std::strerror(errno));
    // Differs from the 2 of a refused command line, so a script can tell a failed write from a bad
    // option.
    return 1;
  }
  return 0;
}
