// The entry of the browser build. The page turns its address into the
// arguments (index.html?headless&frames=N&keys=... is "--headless --frames
// N --keys ..."), so a bad address gets the native option reader's own
// line. The desktop's files and windows have no place in a page.
#include <cstdio>
#include <string>

#include "platform/digests_web.hpp"
#include "platform/options.hpp"
#include "platform/system.hpp"
#include "show/show.hpp"

namespace {
// The options that write files, start ffmpeg or size a desktop window.
const char* desktop_only(const std::string& arg) {
  for (const char* o : {"--dump-frames", "--wav", "--record", "--quiet", "--screenshot-at",
                        "--screenshot-dir", "--scale", "--fullscreen"})
    if (arg == o) return o;
  return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
  PlatformOptions options;
  std::string error;
  if (!options_parse(argc, argv, options, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return 2;
  }
  std::string keys;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (const char* o = desktop_only(arg)) {
      std::fprintf(stderr, "zantrivo: option %s is for the desktop program, not the page\n", o);
      return 2;
    }
    if (arg == "--keys") keys = argv[i + 1];
  }
  if (const int status = options_answer(options); status >= 0) return status;
  // Deterministic runs end; without a count, after the start-up and one cycle.
  static WebDigests digests;
  if (options.headless) {
    if (options.frames < 0) options.frames = show_record_presentations;
    digests.begin(options.frames, keys);
  }
  if (!sys_start(options)) return 2;
  if (options.headless) sys_add_sink(&digests);
  show_main();
}
