// The entry of the browser build. The page turns its address into the
// arguments (index.html?headless&frames=N&keys=... is "--headless --frames
// N --keys ..."), so a bad address gets the native option reader's own
// line. The desktop's files and windows have no place in a page.
#include <cstdio>
#include <string>

#include "app/entry.hpp"
#include "outputs/web_digests.hpp"
#include "run/system.hpp"

int main(int argc, char** argv) {
  // Deterministic runs end (entry.cpp): without a count, after the
  // start-up and one cycle. The digest list's heading names the key script
  // as it was given.
  static WebDigests digests;
  std::string keys;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keys" && i + 1 < argc) keys = argv[i + 1];
    if (arg.rfind("--keys=", 0) == 0) keys = arg.substr(7);
  }
  Entry entry;
  entry.build = option_page;
  entry.before_start = [&keys](const PlatformOptions& options) {
    if (options.headless) digests.begin(options.frames, keys);
    return -1;
  };
  entry.attach = [] {
    if (sys_options().headless) sys_add_sink(&digests);
  };
  entry_run(argc, argv, entry);
}
