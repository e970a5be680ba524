// The Windows program's entry: console events first, then the start
// sequence. The exe is a console program, so that its messages, statuses
// and Ctrl+C work as on Linux. Named .scr it is the screensaver too
// (app/screensaver_args.hpp): its settings box, or a run full screen or in
// the preview box, on the options that follow.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/entry.hpp"
#include "app/screensaver_args.hpp"
#include "os/signals.hpp"

namespace {
// Windows gives a console program started as a screensaver a console of
// its own: nobody reads it, and it would stand in front of the show.
void leave_own_console() {
  DWORD ids[2];
  if (GetConsoleWindow() && GetConsoleProcessList(ids, 2) == 1) FreeConsole();
}
}  // namespace

int main(int argc, char** argv) {
  signals_install();
  // The same bytes as the Linux program: no "\r" before each "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  Entry entry;
  // The exe's own options: --record and --quiet are the Linux program's.
  entry.build = option_windows;
  entry_add_files(entry);
  std::vector<char*> args(argv, argv + argc);
  ScreensaverArgs saver;
  if (argc > 0 && screensaver_named(argv[0])) {
    std::string error;
    if (!screensaver_args_parse(argc, argv, saver, error)) {
      std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
      return 2;
    }
    if (saver.mode == ScreensaverArgs::settings) {
      HWND owner = HWND(uintptr_t(saver.window));
      leave_own_console();
      MessageBoxA(IsWindow(owner) ? owner : nullptr, screensaver_settings_text().c_str(), "ZANTRIVO",
                  MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    if (saver.mode != ScreensaverArgs::none) {
      args.resize(1);
      for (std::string& a : saver.rest) args.push_back(a.data());
      leave_own_console();
      entry.preset = [&saver](PlatformOptions& o) {
        o.screensaver = saver.mode == ScreensaverArgs::run ? Screensaver::full_screen : Screensaver::preview;
        o.host_window = saver.window;
      };
    }
  }
  args.push_back(nullptr);
  entry_run(int(args.size()) - 1, args.data(), entry);
}
