/*
 * Forks and executes a program, and reports a failed exec to the caller as an errno. The child
 * lays out its descriptors between fork and exec, with a close-on-exec pipe to carry back the
 * errno of a failed step. The parent blocks on that pipe, so it returns only once the exec is
 * settled.
 */
#include "os/posix/spawn.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "os/posix/pipe_fd.hpp"
#include "os/signals.hpp"

pid_t spawn_child(const std::string& program, const std::vector<std::string>& args, const std::vector<int>& fds) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int first_free = 2 + int(fds.size());
  int report[2] = {-1, -1};  // the child's errno if exec fails; closed by a good exec
  if (!make_pipe(report)) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    close_fd(report[0]);
    close_fd(report[1]);
    errno = e;
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Had the parent died before the prctl, no death signal would come; a changed parent pid shows
    // it.
    if (::getppid() != parent) ::_exit(127);
    signals_restore_for_child();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null_in = ::open("/dev/null", O_RDONLY);
    const int null_out = ::open("/dev/null", O_WRONLY);
    bool arranged = null_in >= 0 && null_out >= 0 && ::dup2(null_in, 0) >= 0 && ::dup2(null_out, 1) >= 0;
    for (int i = 0; arranged && i < int(fds.size()); ++i) arranged = ::dup2(fds[size_t(i)], 2 + i) >= 0;
    if (!arranged) {
      const int e = errno;
      (void)!::write(report[1], &e, sizeof e);
      ::_exit(127);
    }
    // Everything above the arranged ones goes, but the report pipe, which
    // exec closes.
    for (int fd = first_free; fd < 1024; ++fd)
      if (fd != report[1]) ::close(fd);
    ::execv(program.c_str(), argv.data());
    const int e = errno;
    (void)!::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  // The parent's copy of the write end must go, or the read below would never see end of file.
  close_fd(report[1]);
  int child_errno = 0;
  ssize_t got;
  while ((got = ::read(report[0], &child_errno, sizeof child_errno)) < 0 && errno == EINTR) {
  }
  close_fd(report[0]);
  // A whole int is the errno of a failed step; a good exec gives 0 bytes. The failed child is
  // reaped here, as the caller gets no pid.
  if (got == ssize_t(sizeof child_errno)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = child_errno;
    return -1;
  }
  return pid;
}
