// The command line: the table of options and keys, parsing, --help and the
// checks of options that cannot apply together, for each build's entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "run/options.hpp"

// Which programs take an option: the Linux program, the page, the Windows
// exe, as bits. A program's entry passes its own bit; a table row may
// hold several.
enum OptionBuilds : uint8_t {
  option_linux = 1,
  option_page = 2,
  option_windows = 4,
  option_desktop = option_linux | option_windows,
  option_everywhere = option_linux | option_page | option_windows,
};

// One option as the parser, --help and the page's refusal see it.
struct OptionSpec {
  const char* name;      // "--frames"
  const char* argument;  // "N"; null for a switch
  uint8_t builds;        // OptionBuilds
  const char* help;      // for --help; a '\n' starts a line of its own
  // Stores the value (the argument, or "" for a switch); false with a
  // one-line message.
  bool (*apply)(const std::string& value, PlatformOptions& out, std::string& error);
  // Appended to help in the programs that take --record: what the option
  // does to a recording.
  const char* recording_help = nullptr;
  // The page's name for it, where not the name without "--" ("scene").
  const char* page_name = nullptr;
};
extern const OptionSpec option_table[];
extern const size_t option_count;

// Parses argv[1..] for the program `build`; on a bad option, or one that
// only other programs take, returns false with a one-line message.
bool options_parse(int argc, const char* const* argv, PlatformOptions& out, std::string& error,
                   OptionBuilds build = option_linux);
// The options that cannot apply together (a window's options in a headless
// run, a capture that would be empty): false with a one-line message. Every
// entry calls it after options_parse and options_answer.
bool options_check(const PlatformOptions& options, std::string& error);
// One such rule: `option` refused with any of `others` given, or, with
// `without`, with none of them, but never beside `unless`, and only where
// `only_if` holds (null: always). `message` is the line, {other} the first
// of `others` given. --help states the table (options_refusals_text), with
// `only_if_text` after the others ("... with --record of the sound alone").
struct OptionRefusal {
  const char* option;
  const char* others[2];
  bool without;
  const char* message;
  const char* unless = nullptr;
  bool (*only_if)(const PlatformOptions&) = nullptr;
  const char* only_if_text = nullptr;
};
extern const OptionRefusal option_refusals[];
extern const size_t option_refusal_count;
// "--scale with --headless, ..." for the program `build`: the rules about
// its own options, in its own spelling.
std::string options_refusals_text(OptionBuilds build);
// A message in the words of the program `build`: the page's address names
// its parameters without "--" ("bad value for frames"), the desktop's
// command line as it is.
std::string options_spelled(const std::string& text, OptionBuilds build);
// Parses a --keys list ("12:space,40:8,41:esc").
bool options_parse_keys(const std::string& spec, std::vector<ScriptedKey>& out, std::string& error);
// --start-scene as a presentation, from the first frames of the scenes in
// the show's first cycle, and --start against --frames (set them first)
// and --screenshot-at; false with a one-line message.
bool options_resolve_start(PlatformOptions& options, const std::vector<int64_t>& scene_starts,
                           std::string& error);
// Where the show pumps the keys of a script: the frames of each scene of
// its first cycle (first and last presentation), and the cycle's length;
// later cycles repeat them.
struct KeyPumps {
  std::vector<std::pair<int64_t, int64_t>> scenes;
  int64_t cycle = 0;
};
// A --start that the key script makes unreachable: a 'p' pauses the show
// before it and nothing in the script ends the pause (in a window the
// script's later keys never come, the count standing still). False with
// the one line that says so; true when the start is reached, or when the
// script holds a key that only the run can follow (Space, Escape, a
// seeking key), which the run then tells itself.
bool options_start_reachable(const PlatformOptions& options, const KeyPumps& pumps, std::string& error);
// The --help text of the program `build`, made from the table.
std::string options_usage(OptionBuilds build = option_linux);
// The viewer's keys, as --help lists them after the options.
struct KeySpec {
  const char* key;     // "Space"
  uint8_t builds;      // OptionBuilds
  const char* action;  // "next scene"
};
extern const KeySpec key_table[];
extern const size_t key_count;

// The command line from argv up to the checks that need no file: parses,
// answers --help and --version, refuses what cannot apply, each failure
// one line on stderr (the desktop's with a hint to --help under it, but
// for an option of another program, which its --help does not list
// either). The status to end with, or -1 when the run goes on.
int options_read(int argc, const char* const* argv, PlatformOptions& options,
                 OptionBuilds build = option_linux);
// --help and --version are answered at once, on stdout: the status to end
// with, or -1 when the run goes on.
int options_answer(const PlatformOptions& options, OptionBuilds build = option_linux);
