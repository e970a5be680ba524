#include "os/posix/pipe_fd.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Moves a descriptor above the child's low ones, so that arranging those
// can never overwrite another pipe end.
int high_fd(int fd) {
  if (fd < 0 || fd >= 10) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return moved;
}
}  // namespace

bool make_pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  fds[0] = high_fd(fds[0]);
  fds[1] = high_fd(fds[1]);
  if (fds[0] >= 0 && fds[1] >= 0) return true;
  // Moving them up fails with EINVAL when the limit of descriptors is below
  // ten: the cause is the limit.
  if (errno == EINVAL) errno = EMFILE;
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) ::close(fds[1]);
  return false;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}
