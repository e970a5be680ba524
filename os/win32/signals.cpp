// The console's ends of a run: Ctrl+C and Ctrl+Break, and the console
// window closed, the user logging off or the machine shutting down. As
// the POSIX signals do on Linux, the handler only notes the event (as
// SIGINT: status 130) and the run leaves through its normal way out at the
// next presentation or pump. Windows calls the handler on a thread of its
// own; a second Ctrl+C means the run is stuck, and the guarded files are
// removed and the process ends at once.
#include "os/signals.hpp"

#include <windows.h>

#include <atomic>

namespace {
constexpr int interrupt = 2;  // SIGINT's number, for the status 128 + 2

std::atomic<int> first_signal{0};
std::atomic<bool> taken{false};

constexpr int max_guards = 16;
struct Guard {
  std::atomic<const char*> path{nullptr};
  std::atomic<bool> used{false};
};
Guard guards[max_guards];

[[noreturn]] void end_now() {
  for (Guard& g : guards) {
    if (!g.used.load()) continue;
    if (const char* path = g.path.load()) DeleteFileA(path);
  }
  TerminateProcess(GetCurrentProcess(), 128 + interrupt);
  ExitProcess(128 + interrupt);
}

BOOL WINAPI on_console_event(DWORD event) {
  int expected = 0;
  const bool first = first_signal.compare_exchange_strong(expected, interrupt);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (!first) end_now();
      return TRUE;
    default:
      // Closing the console (or logging off): the system ends the process
      // as soon as this returns, so it waits here while the main thread
      // finishes the captures and exits, which ends this thread too. The
      // system allows about five seconds.
      Sleep(4500);
      return TRUE;
  }
}
}  // namespace

void signals_install() { SetConsoleCtrlHandler(on_console_event, TRUE); }

int signals_take() {
  const int sig = first_signal.load();
  if (sig == 0 || taken.exchange(true)) return 0;
  return sig;
}

bool signals_pending() { return first_signal.load() != 0 && !taken.load(); }

// No fork and exec here: children are not started from a copy of us.
void signals_restore_for_child() {}

int signals_guard(const char* path, int64_t /*child*/) {
  for (int i = 0; i < max_guards; ++i) {
    bool expected = false;
    if (!guards[i].used.compare_exchange_strong(expected, true)) continue;
    guards[i].path = path;
    return i;
  }
  return -1;
}

void signals_release(int slot) {
  if (slot < 0 || slot >= max_guards) return;
  guards[slot].path = nullptr;
  guards[slot].used = false;
}
