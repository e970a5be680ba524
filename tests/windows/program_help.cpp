// The --help text of one program (linux, windows or page) as the option
// table makes it, for the Wine check that the exe prints exactly its own
// (tests/windows/cli.sh): the cross-built exe cannot be asked beside it.
#include <cstdio>
#include <string>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
  const std::string which = argc == 2 ? argv[1] : "";
  const OptionBuilds build = which == "linux"     ? option_linux
                             : which == "windows" ? option_windows
                             : which == "page"    ? option_page
                                                  : OptionBuilds(0);
  if (!build) {
    std::fprintf(stderr, "usage: program_help linux|windows|page\n");
    return 2;
  }
  std::fputs(options_usage(build).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
