// The Linux program's entry: signals first, then the options, the outputs
// (every one opened before the show starts), the backend, and the show,
// which never returns.
#include <cstdio>
#include <string>

#include "platform/capture/outputs.hpp"
#include "platform/linux/heap.hpp"
#include "platform/linux/record.hpp"
#include "platform/options.hpp"
#include "platform/signals.hpp"
#include "platform/system.hpp"
#include "show/show.hpp"

int main(int argc, char** argv) {
  signals_install();
  heap_prepare();
  PlatformOptions options;
  std::string error;
  if (!options_parse(argc, argv, options, error)) {
    std::fprintf(stderr, "zantrivo: %s\n%s", error.c_str(), "try 'zantrivo --help'\n");
    return 2;
  }
  if (const int status = options_answer(options); status >= 0) return status;
  // A recording is an offline render: headless, one cycle unless bounded.
  if (!options.record_path.empty()) {
    options.headless = true;
    if (options.frames < 0) options.frames = show_record_presentations();
  }
  if (!options_resolve_start(options, show_scene_starts(), error)) {
    std::fprintf(stderr, "zantrivo: %s\n%s", error.c_str(), "try 'zantrivo --help'\n");
    return 2;
  }
  if (!outputs_open(options)) return 1;
  // It holds the presentations from --start on.
  static VideoRecorder recorder;
  if (!options.record_path.empty()) {
    const int64_t length = options.frames - options.start + 1;
    if (!recorder.start({options.record_path, screen_width, screen_height, length, !options.quiet}, error)) {
      std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
      return 1;
    }
  }
  if (!sys_start(options)) return 2;
  outputs_attach();
  if (!options.record_path.empty()) sys_add_sink(&recorder);
  show_main();
}
