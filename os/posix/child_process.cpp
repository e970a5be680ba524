/*
 * Finds a program on the search path, starts it with its pipes wired up, and follows it until the
 * system has handed over its wait status. The pid held in Impl is the shared state: start() sets
 * it, and poll() or wait() clears it through gone() once waitpid is done with the child. The
 * signalling and processor-time calls check it first, so a finished child's number is never used.
 * The wait status outlives the pid and feeds succeeded() and describe_end().
 */
#include "os/child_process.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/posix/pipe_fd.hpp"
#include "os/posix/proc_stat.hpp"
#include "os/posix/spawn.hpp"
#include "os/signals.hpp"

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    const size_t colon = dirs.find(':', from);
    // For "/bin::/opt" the lengths are 4, 0 and 4; the last entry runs to the end of the string.
    const size_t length = (colon == std::string::npos ? dirs.size() : colon) - from;
    std::string candidate;
    if (length == 0) candidate.push_back('.');  // an empty entry is the current folder
    else candidate.append(dirs, from, length);
    candidate.push_back('/');
    candidate.append(name);
    struct stat st {};
    // Folders can carry the execute bit too, so the regular-file test is what rejects them.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string::npos) return "";
    from = colon + 1;
  }
}

struct ChildProcess::Impl {
  pid_t pid = -1;  // ours while > 0: not yet waited for
  int status = 0;  // as waitpid gave it
  std::vector<PipeEnd> inputs;
  PipeEnd err;
  int guard = -1;  // signals.hpp: an abrupt end kills the child while it is ours

  // Waited for: from here its pid may be another's, and the ends not
  // taken serve nothing.
  void gone() {
    pid = -1;
    signals_release(guard);
    guard = -1;
    inputs.clear();
    err.close();
  }
};

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {}

ChildProcess::~ChildProcess() {
  if (!running()) return;
  kill();
  wait();
}

ChildProcess::Start ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                                        const std::vector<size_t>& input_sizes, std::string& reason) {
  // Each input's two ends, then stderr's; closed on the way out but those
  // kept as ours.
  std::vector<int> fds(2 * input_sizes.size() + 2, -1);
  auto close_all = [&fds] {
    for (int& fd : fds) close_fd(fd);
  };
  // With two inputs fds holds six entries: read ends at 0 and 2, write ends at 1 and 3, stderr's
  // pair at 4 and 5.
  const size_t err = 2 * input_sizes.size();
  for (size_t i = 0; i < fds.size(); i += 2)
    if (!make_pipe(&fds[i])) {
      // Read before close_all(), whose closes could overwrite errno.
      reason = std::strerror(errno);
      close_all();
      return Start::no_pipe;
    }
  for (size_t i = 0; i < input_sizes.size(); ++i)
    if (input_sizes[i] > 0) ::fcntl(fds[2 * i + 1], F_SETPIPE_SZ, int(input_sizes[i]));
  // The child's stderr, then its inputs: the read ends of those.
  std::vector<int> child_fds = {fds[err + 1]};
  for (size_t i = 0; i < input_sizes.size(); ++i) child_fds.push_back(fds[2 * i]);
  const pid_t pid = spawn_child(program, args, child_fds);
  if (pid < 0) {
    reason = std::strerror(errno);
    close_all();
    return Start::not_started;
  }
  Impl& c = *impl_;
  for (size_t i = 0; i < input_sizes.size(); ++i) {
    c.inputs.emplace_back(fds[2 * i + 1]);
    // PipeEnd owns the descriptor now, so close_all() must not see it.
    fds[2 * i + 1] = -1;
  }
  c.err = PipeEnd(fds[err]);
  fds[err] = -1;
  // Drops our copies of the child's ends; with stderr's write end still open here, its reader
  // would never reach the end of the stream.
  close_all();
  c.pid = pid;
  c.status = 0;
  c.guard = signals_guard(nullptr, pid);
  return Start::started;
}

PipeEnd ChildProcess::take_input(size_t i) {
  return i < impl_->inputs.size() ? std::move(impl_->inputs[i]) : PipeEnd();
}

PipeEnd ChildProcess::take_stderr() { return std::move(impl_->err); }

bool ChildProcess::running() const { return impl_->pid > 0; }

void ChildProcess::kill() {
  if (running()) ::kill(impl_->pid, SIGKILL);
}

bool ChildProcess::poll() {
  Impl& c = *impl_;
  if (c.pid <= 0) return true;
  const pid_t r = ::waitpid(c.pid, &c.status, WNOHANG);
  // waitpid gives 0 while the child runs, and an interrupted call proves nothing, so both return
  // false.
  if (r == c.pid || (r < 0 && errno != EINTR)) {
    c.gone();
    return true;
  }
  return false;
}

void ChildProcess::wait() {
  Impl& c = *impl_;
  if (c.pid <= 0) return;
  while (::waitpid(c.pid, &c.status, 0) < 0 && errno == EINTR) {
  }
  c.gone();
}

bool ChildProcess::succeeded() const { return WIFEXITED(impl_->status) && WEXITSTATUS(impl_->status) == 0; }

// An exit with status 0 would also read "failed with status 0", so succeeded() is to be asked
// first.
std::string ChildProcess::describe_end(const std::string& name) const {
  const int status = impl_->status;
  if (WIFEXITED(status)) return name + " failed with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* abbrev = sigabbrev_np(sig);
    return name + " was killed by signal " + std::to_string(sig) +
           (abbrev ? std::string(" (SIG") + abbrev + ")" : "");
  }
  return name + " ended with wait status " + std::to_string(status);
}

bool ChildProcess::cpu_time(uint64_t& ticks) const { return running() && proc_cpu_ticks(impl_->pid, ticks); }

bool ChildProcess::waiting_for_cpu() const { return running() && proc_thread_runnable(impl_->pid); }
