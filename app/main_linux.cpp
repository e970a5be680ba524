// The Linux program's entry: signals, the standard descriptors and the
// heap first; then the start sequence, with ffmpeg started for a recording
// before the backend.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/entry.hpp"
#include "os/posix/heap.hpp"
#include "os/signals.hpp"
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

// It holds the presentations from --start on.
VideoRecorder& recorder() {
  static VideoRecorder r;
  return r;
}

// A recording is an offline render: headless, and so one cycle unless
// bounded (entry.cpp).
int prepare(PlatformOptions& options) {
  if (!options.record_path.empty()) options.headless = true;
  return -1;
}

int start_recorder(const PlatformOptions& options) {
  if (options.record_path.empty()) return -1;
  RecordSettings record{options.record_path, screen_width, screen_height, options.frames - options.start + 1,
                        !options.quiet && ::isatty(2)};
  RecordContainer container;
  if (record_container_for(options.record_path, container))
    record.scale = options.scale_given ? options.scale : video_format(container).default_scale;
  if (options.record_width > 0) {
    record.scale = record_size_scale(options.record_width, options.record_height, screen_width, screen_height);
    record.frame_width = options.record_width;
    record.frame_height = options.record_height;
  }
  std::string error;
  // A test's stall limit is read like an option, and refused like one.
  if (!record_stall_seconds(std::getenv(record_stall_variable), record.stall_seconds, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return 2;
  }
  if (!recorder().start(record, error)) {
    std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
    return 1;
  }
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  signals_install();
  open_standard_descriptors();
  heap_prepare();
  Entry entry;
  entry_add_files(entry);
  entry.prepare = prepare;
  entry.before_start = start_recorder;
  entry.attach = [] {
    if (!sys_options().record_path.empty()) sys_add_sink(&recorder());
  };
  entry_run(argc, argv, entry);
}
