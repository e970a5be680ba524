/*
 * Notes SIGINT or SIGTERM in pending_signal, which signals_take reads and clears, so the real work
 * runs outside the handler.
 */
#include "platform/signals.hpp"

#include <csignal>

namespace {
volatile std::sig_atomic_t pending_signal = 0;
extern "C" void on_signal(int sig) { pending_signal = sig; }
}  // namespace

void signals_install() {
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int signals_take() {
  const int sig = pending_signal;
  pending_signal = 0;
  return sig;
}
