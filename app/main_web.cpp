// The entry of the browser build. The page turns its address into the
// arguments (index.html?headless&frames=N&keys=... is "--headless --frames
// N --keys ..."), so a bad address gets the native option reader's own
// line. The desktop's files and windows have no place in a page.
#include <cstdio>
#include <string>

#include "app/command_line.hpp"
#include "outputs/web_digests.hpp"
#include "run/system.hpp"
#include "show/show.hpp"

int main(int argc, char** argv) {
  PlatformOptions options;
  std::string error;
  if (const int status = options_read(argc, argv, options, option_page); status >= 0) return status;
  // The digest list's heading names the key script as it was given.
  std::string keys;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--keys") keys = argv[i + 1];
  // Deterministic runs end; without a count, after the start-up and one cycle.
  static WebDigests digests;
  if (options.headless && options.frames < 0) options.frames = show_record_presentations();
  if (!options_resolve_start(options, show_scene_starts(), error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return 2;
  }
  if (options.headless) digests.begin(options.frames, keys);
  if (!sys_start(options)) return 2;
  if (options.headless) sys_add_sink(&digests);
  show_main();
}
