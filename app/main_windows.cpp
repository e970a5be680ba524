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
  // The exe's own options: --record and --quiet are the Linux program's.
  entry.build = option_windows;
  entry_add_files(entry);
  entry_run(argc, argv, entry);
}
