#include "os/signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace {
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The first signal, kept: once it has been taken the run is on its way
// out, and a later one still counts as the second.
volatile sig_atomic_t first_signal = 0;
volatile sig_atomic_t taken = 0;

// SIGPIPE and SIGXFSZ as the process found them.
struct sigaction found_pipe {}, found_xfsz {};

// Few outputs at once: a recording's child and temporary files.
constexpr int max_guards = 16;
struct Guard {
  std::atomic<const char*> path{nullptr};
  std::atomic<int64_t> child{0};
  std::atomic<bool> used{false};
};
Guard guards[max_guards];

// Only async-signal-safe calls from here on.
extern "C" void on_signal(int sig) {
  if (first_signal == 0) {
    first_signal = sig;
    return;
  }
  for (Guard& g : guards) {
    if (!g.used.load()) continue;
    if (const int64_t child = g.child.load(); child > 0) ::kill(pid_t(child), SIGKILL);
    if (const char* path = g.path.load()) ::unlink(path);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}
}  // namespace

void signals_install() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : ending_signals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &found_pipe);
  ::sigaction(SIGXFSZ, &ignore, &found_xfsz);
}

void signals_restore_for_child() {
  // A handler of ours would not survive the exec: the default instead.
  for (auto [sig, found] : {std::pair{SIGPIPE, &found_pipe}, std::pair{SIGXFSZ, &found_xfsz}}) {
    struct sigaction act = *found;
    if (act.sa_handler != SIG_IGN) {
      act = {};
      act.sa_handler = SIG_DFL;
      sigemptyset(&act.sa_mask);
    }
    ::sigaction(sig, &act, nullptr);
  }
}

bool signals_pending() { return first_signal != 0 && !taken; }

int signals_take() {
  if (first_signal == 0 || taken) return 0;
  taken = 1;
  return first_signal;
}

int signals_guard(const char* path, int64_t child) {
  for (int i = 0; i < max_guards; ++i) {
    bool expected = false;
    if (!guards[i].used.compare_exchange_strong(expected, true)) continue;
    guards[i].path = path;
    guards[i].child = child;
    return i;
  }
  return -1;
}

void signals_release(int slot) {
  if (slot < 0 || slot >= max_guards) return;
  guards[slot].child = 0;
  guards[slot].path = nullptr;
  guards[slot].used = false;
}
