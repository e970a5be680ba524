// The Linux program's entry: signals first, then the options, a look at
// every output (nothing created), ffmpeg for a recording, the backend, and
// only then the outputs' files, and the show, which never returns.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/command_line.hpp"
#include "os/posix/heap.hpp"
#include "os/signals.hpp"
#include "outputs/outputs.hpp"
#include "outputs/record.hpp"
#include "run/system.hpp"
#include "show/show.hpp"

namespace {
// A descriptor 0 to 2 that came closed would be taken by the first file we
// open (the X connection, a capture) and our messages would land in it.
void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
}

[[noreturn]] void run(int argc, char** argv);
}  // namespace

int main(int argc, char** argv) {
  signals_install();
  open_standard_descriptors();
  heap_prepare();
  // Out of memory anywhere, from the options on: one line and status 1.
  try {
    run(argc, argv);
  } catch (const std::bad_alloc&) {
    sys_fatal("out of memory");
  }
}

namespace {
void run(int argc, char** argv) {
  PlatformOptions options;
  std::string error;
  if (const int status = options_read(argc, argv, options); status >= 0) std::exit(status);
  // A recording is an offline render: headless, one cycle unless bounded.
  if (!options.record_path.empty()) {
    options.headless = true;
    if (options.frames < 0) options.frames = show_record_presentations();
  }
  if (!options_resolve_start(options, show_scene_starts(), error)) {
    std::fprintf(stderr, "zantrivo: %s\n%s", error.c_str(), "try 'zantrivo --help'\n");
    std::exit(2);
  }
  if (const int status = outputs_check(options)) std::exit(status);
  // It holds the presentations from --start on.
  static VideoRecorder recorder;
  RecordSettings record{options.record_path, screen_width, screen_height, options.frames - options.start + 1,
                        !options.quiet && ::isatty(2)};
  RecordContainer container;
  if (record_container_for(options.record_path, container))
    record.scale = options.scale_given ? options.scale : video_format(container).default_scale;
  // A test's stall limit is read like an option, and refused like one.
  if (!options.record_path.empty() &&
      !record_stall_seconds(std::getenv(record_stall_variable), record.stall_seconds, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    std::exit(2);
  }
  if (!options.record_path.empty() && !recorder.start(record, error)) {
    std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
    std::exit(1);
  }
  if (!sys_start(options)) std::exit(2);
  if (!outputs_open(options)) sys_exit(1);
  outputs_attach();
  if (!options.record_path.empty()) sys_add_sink(&recorder);
  show_main();
}
}  // namespace
