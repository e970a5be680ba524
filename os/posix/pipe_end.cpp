#include "os/pipe_end.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/posix/pipe_fd.hpp"

std::string PipeEnd::write_all(const void* data, size_t n) {
  // A reader that has gone away shows up as EPIPE here, not as a signal
  // that ends the process: SIGPIPE is blocked in each thread that writes.
  thread_local const bool pipe_signal_blocked = [] {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    return pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr) == 0;
  }();
  (void)pipe_signal_blocked;
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t done = ::write(int(handle_), p, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    p += done;
    n -= size_t(done);
  }
  return "";
}

size_t PipeEnd::read_some(void* data, size_t n) {
  for (;;) {
    const ssize_t got = ::read(int(handle_), data, n);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? size_t(got) : 0;
  }
}

void PipeEnd::close() {
  if (handle_ == -1) return;
  int fd = int(handle_);
  close_fd(fd);
  handle_ = -1;
}
