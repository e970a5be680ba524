#include "app/entry.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "run/system.hpp"
#include "show/show.hpp"

namespace {
[[noreturn]] void start(int argc, char** argv, const Entry& e) {
  PlatformOptions options;
  if (e.preset) e.preset(options);
  if (const int status = options_read(argc, argv, options, e.build); status >= 0) std::exit(status);
  if (e.prepare)
    if (const int status = e.prepare(options); status >= 0) std::exit(status);
  // A headless run has no window to close: without --frames it ends as a
  // recording does, after the start-up and one cycle, unless --forever.
  if (options.headless && options.frames < 0 && !options.forever) options.frames = show_record_presentations();
  std::string error;
  if (!options_resolve_start(options, show_scene_starts(), error)) {
    // The desktop's one line has a hint under it; the page shows its own.
    std::fprintf(stderr, "zantrivo: %s\n%s", options_spelled(error, e.build).c_str(),
                 e.build != option_page ? "try 'zantrivo --help'\n" : "");
    std::exit(2);
  }
  // A scripted pause before the start: said before anything opens.
  if (!options_start_reachable(options, {show_scene_spans(), show_cycle_presentations()}, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    std::exit(2);
  }
  if (e.check)
    if (const int status = e.check(options)) std::exit(status);
  if (e.before_start)
    if (const int status = e.before_start(options); status >= 0) std::exit(status);
  if (!sys_start(options)) std::exit(2);
  if (e.open) e.open(options);
  if (e.attach) e.attach();
  show_main();
}
}  // namespace

void entry_run(int argc, char** argv, const Entry& entry) {
  try {
    start(argc, argv, entry);
  } catch (const std::bad_alloc&) {
    sys_fatal("out of memory");
  }
}
