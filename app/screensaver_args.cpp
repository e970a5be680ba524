/*
 * Sorts a screensaver's command line into a mode, a window handle and leftover options. The first
 * argument alone picks the branch, and its text is lowered before it is compared. The result is
 * reset on entry and the mode set only after every check has passed, so a refused line leaves it
 * at none.
 */
#include "app/screensaver_args.hpp"

#include <cctype>
#include <charconv>

namespace {
std::string lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A window handle as Windows writes it on the command line: decimal.
bool parse_window(const std::string& text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be digits, so "12ab" fails at p == end; 0 is refused because it stands for
  // no window.
  return ec == std::errc() && p == end && !text.empty() && out != 0;
}
}  // namespace

bool screensaver_named(const std::string& program) {
  return program.size() > 4 && lower(program.substr(program.size() - 4)) == ".scr";
}

bool screensaver_args_parse(int argc, const char* const* argv, ScreensaverArgs& out, std::string& error) {
  out = ScreensaverArgs{};
  if (argc < 2) {
    out.mode = ScreensaverArgs::settings;
    return true;
  }
  const std::string first = argv[1];
  const std::string key = lower(first.substr(0, 2));
  const bool flag = first.size() >= 2 && (key[0] == '/' || key[0] == '-') && first.rfind("--", 0) != 0;
  const char letter = flag ? key[1] : 0;
  // Only a colon may follow the letter: "/s:12" is known, while "/setup" goes to the plain
  // program.
  const bool known = (letter == 's' || letter == 'p' || letter == 'c') &&
                     (first.size() == 2 || first[2] == ':');
  // Index of the first leftover option: "/p 1234 --sound" takes 1234 as the window, moves this to
  // 3 and leaves "--sound".
  int next = 2;
  if (!known) {
    // The plain program's command line, under the screensaver's name.
    for (int i = 1; i < argc; ++i) out.rest.emplace_back(argv[i]);
    return true;
  }
  // substr(3) would throw on a two-character argument, hence the length test.
  std::string window = first.size() > 3 ? first.substr(3) : "";
  if (letter == 'p' && window.empty() && argc > 2) window = argv[next++];
  if (!window.empty() && !parse_window(window, out.window)) {
    error = "bad window for " + first.substr(0, 2) + ": '" + window + "' (a window handle, decimal)";
    return false;
  }
  if (letter == 'p' && !out.window) {
    error = first + " needs the preview box's window handle";
    return false;
  }
  if (first.size() == 3) {
    error = "bad argument '" + first + "' (a window handle after the colon)";
    return false;
  }
  out.mode = letter == 's' ? ScreensaverArgs::run : letter == 'p' ? ScreensaverArgs::preview : ScreensaverArgs::settings;
  for (int i = next; i < argc; ++i) out.rest.emplace_back(argv[i]);
  return true;
}

std::string screensaver_settings_text() {
  return "ZANTRIVO as a screensaver: the show full screen on every monitor, silent, "
         "until a key, a click or a move of the mouse.\n\n"
         "zantrivo.scr /s\tfull screen\n"
         "zantrivo.scr /p HWND\tin the preview box HWND\n"
         "zantrivo.scr /c\tthis box\n\n"
         "The show's own options may follow /s (--sound plays the music); "
         "zantrivo.exe --help lists them. There is nothing to set here.";
}
