/*
 * Turns the command line into a PlatformOptions and answers the options that only print text.
 * options_parse walks the arguments once, from left to right, writing into the result as it goes,
 * and stops at the first bad one with a message in error. After a failure the result may therefore
 * be partly filled, and the entry points print the message and exit with 2. options_answer is
 * called after a full parse, so a bad option beside --help is still an error.
 */
#include "platform/options.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace {
// Accepts text only if the whole of it is a decimal number within lo and hi, both inclusive.
// from_chars takes no leading space or plus sign, and the p == end test refuses a tail, so "12"
// passes and "12x" fails. A number that is out of range has already been stored in out when this
// returns false.
bool parse_int(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty() && out >= lo && out <= hi;
}

// One key name to its virtual-key code; letters and digits as on the keyboard.
bool key_code(const std::string& name, int32_t& vk) {
  if (name == "space") { vk = 32; return true; }
  if (name == "esc") { vk = 27; return true; }
  if (name.size() != 1) return false;
  // The character tests are undefined for negative values, which a plain char can hold for bytes
  // above 127.
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (std::isdigit(c)) { vk = c; return true; }
  // Both cases of a letter give the capital's code, so "a" and "A" are both 65.
  if (std::isalpha(c)) { vk = std::toupper(c); return true; }
  if (c == ' ') { vk = 32; return true; }
  return false;
}
// The tail must follow at least one other character: "a.mp4" matches ".mp4", but ".mp4" alone does
// not. The comparison is case-sensitive.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Replaces out with the keys in spec, in the order written and without sorting. For example,
// "0:space,12:a" gives {0, 32} and {12, 65}. A bad item ends the parse, with the items before it
// left in out.
bool options_parse_keys(const std::string& spec, std::vector<ScriptedKey>& out, std::string& error) {
  std::stringstream items(spec);
  std::string item;
  out.clear();
  while (std::getline(items, item, ',')) {
    const auto colon = item.find(':');
    int64_t p = 0;
    int32_t vk = 0;
    // The colon test comes first, so the substr calls run only with a real position. Position 0 is
    // allowed, unlike in --screenshot-at, which starts from 1.
    if (colon == std::string::npos || !parse_int(item.substr(0, colon), 0, INT64_MAX, p) ||
        !key_code(item.substr(colon + 1), vk)) {
      error = "bad --keys item '" + item + "' (expected P:KEY, KEY one character, space or esc)";
      return false;
    }
    out.push_back({p, vk});
  }
  // An empty spec yields no items at all, so the loop never runs and the error has to be raised
  // here.
  if (out.empty()) {
    error = "--keys needs at least one P:KEY item";
    return false;
  }
  return true;
}

// Fields whose option is absent keep the values the caller passed in. Names must match exactly,
// with the value as a separate argument, so "--frames=10" is an unknown option. When an option is
// repeated, the last value wins.
bool options_parse(int argc, const char* const* argv, PlatformOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves the loop's own i past it, so that the value is not then
    // read as an option. Whatever follows is taken, even text that starts with dashes: "--wav
    // --mute" names a file "--mute".
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--mute") {
      out.mute = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      if (!parse_int(v, 1, INT64_MAX, out.frames)) {
        error = "bad value for --frames: '" + v + "' (a whole number of at least 1)";
        return false;
      }
    } else if (arg == "--dump-frames") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--dump-frames needs a directory";
        return false;
      }
      out.dump_dir = v;
    } else if (arg == "--wav") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--wav needs a file name";
        return false;
      }
      out.wav_path = v;
    } else if (arg == "--keys") {
      if (!value(v) || !options_parse_keys(v, out.keys, error)) return false;
    } else if (arg == "--pointer") {
      if (!value(v)) return false;
      const auto comma = v.find(',');
      int64_t x = 0, y = 0;
      // The text splits at the first comma: "10,20" gives 10 and 20, while "1,2,3" fails because
      // "2,3" is not a number. The limits also keep both values well inside int32_t for the casts
      // below.
      if (comma == std::string::npos || !parse_int(v.substr(0, comma), -100000, 100000, x) ||
          !parse_int(v.substr(comma + 1), -100000, 100000, y)) {
        error = "bad value for --pointer: '" + v + "' (expected X,Y)";
        return false;
      }
      out.pointer_x = int32_t(x);
      out.pointer_y = int32_t(y);
    } else if (arg == "--record") {
      if (!value(v)) return false;
      if (!ends_with(v, ".mp4") && !ends_with(v, ".mkv") && !ends_with(v, ".webm")) {
        error = "bad value for --record: '" + v + "' (a file name ending in .mp4, .mkv or .webm)";
        return false;
      }
      out.record_path = v;
    } else if (arg == "--quiet") {
      out.quiet = true;
    } else if (arg == "--screenshot-dir") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--screenshot-dir needs a directory";
        return false;
      }
      out.screenshot_dir = v;
    } else if (arg == "--screenshot-at") {
      if (!value(v)) return false;
      std::stringstream items(v);
      std::string item;
      // Clearing first makes a repeated option replace the earlier list instead of adding to it.
      out.screenshot_at.clear();
      while (std::getline(items, item, ',')) {
        int64_t p = 0;
        if (!parse_int(item, 1, INT64_MAX, p)) {
          error = "bad --screenshot-at item '" + item + "' (presentation numbers from 1)";
          return false;
        }
        out.screenshot_at.push_back(p);
      }
      if (out.screenshot_at.empty()) {
        error = "--screenshot-at needs at least one presentation number";
        return false;
      }
    } else if (arg == "--scale") {
      if (!value(v)) return false;
      // parse_int writes 64 bits, so the number lands here first and is narrowed once it is known
      // to be 1 to 8.
      int64_t n = 0;
      if (!parse_int(v, 1, 8, n)) {
        error = "bad value for --scale: '" + v + "' (a whole number from 1 to 8)";
        return false;
      }
      out.scale = int32_t(n);
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}

const char* options_usage() {
  return "usage: zantrivo [--headless] [--frames N] [--dump-frames DIR] [--keys P:KEY,...]\n"
         "                [--wav FILE] [--mute] [--pointer X,Y] [--record FILE [--quiet]]\n"
         "                [--screenshot-at P,...] [--screenshot-dir DIR] [--scale N]\n"
         "                [--fullscreen] [--help] [--version]\n"
         "\n"
         "  --headless         no window and no sound device; a virtual clock, so a run\n"
         "                     is fast and the same every time\n"
         "  --frames N         end with status 0 after N presented frames\n"
         "  --dump-frames DIR  write every presented frame to DIR/frame-00001.ppm, ...\n"
         "  --keys SPEC        scripted key presses: P:KEY items, comma-separated; KEY is\n"
         "                     one character, space or esc, pressed right after frame P\n"
         "  --wav FILE         capture what the show plays as a 16-bit mono WAV file\n"
         "  --mute             play no sound\n"
         "  --pointer X,Y      headless pointer position in the window (default -100,-100)\n"
         "  --record FILE      render the show headless into a video (.mp4, .mkv or .webm)\n"
         "                     through ffmpeg; without --frames, start-up and one cycle\n"
         "  --quiet            no progress line while recording\n"
         "  --screenshot-at P,...  write presentations P, ... as zantrivo-NNNNN.png\n"
         "  --screenshot-dir DIR   where those and the F12 screenshots go (default .)\n"
         "  --scale N          window of 256 N x 256 N pixels, N from 1 to 8\n"
         "  --fullscreen       start in fullscreen (F11 or Alt+Enter toggles it)\n"
         "  --help, --version  print this text or the version and exit\n";
}

// Returns an exit status when the run should end here, or -1 to go on. Help is tested first, so it
// wins when both are given.
int options_answer(const PlatformOptions& options) {
  if (options.help) {
    std::fputs(options_usage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zantrivo %s\n", ZANTRIVO_VERSION);
    return 0;
  }
  return -1;
}
