// The Windows program's entry: console events first, then the start
// sequence. The exe is a console program, so that its messages, statuses
// and Ctrl+C work as on Linux.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/entry.hpp"
#include "os/signals.hpp"

int main(int argc, char** argv) {
  signals_install();
  // The same bytes as the Linux program: no "\r" before each "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  Entry entry;
  entry_add_files(entry);
  // The recorder drives ffmpeg through POSIX pipes and has not been
  // tested on Windows.
  entry.prepare = [](PlatformOptions& options) {
    if (options.record_path.empty()) return -1;
    std::fprintf(stderr, "zantrivo: --record is not available on Windows (use the Linux program)\n");
    return 2;
  };
  entry_run(argc, argv, entry);
}
