// A program run as a child process, fed through pipes and heard through
// its stderr: started, watched for work, killed and waited for. The child
// is ours until it has been waited for; an abrupt end of ours kills it
// (signals.hpp), and so does our death. What it did, the system says:
// here as "NAME failed with status 3" and the like.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/pipe_end.hpp"

// The first executable called `name` on the search path (PATH), or ""
// when there is none.
std::string find_program(const std::string& name);

class ChildProcess {
 public:
  enum class Start { started, no_pipe, not_started };

  ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still ours is killed and waited for.
  ~ChildProcess();

  // Starts `program` with `args` (argv[0] included): its standard input
  // and output the null device, its stderr a pipe (take_stderr()), and one
  // input pipe per entry of `input_sizes` (the buffer asked for, 0 for the
  // system's), input i being the child's descriptor 3 + i. In a group of
  // its own: a Ctrl-C to ours is ours to act on. On failure (no pipe, or
  // the program not started), the system's reason.
  Start start(const std::string& program, const std::vector<std::string>& args,
              const std::vector<size_t>& input_sizes, std::string& reason);
  // Our ends, once each: the writer of input i, the reader of stderr.
  PipeEnd take_input(size_t i);
  PipeEnd take_stderr();

  // Started and not yet waited for.
  bool running() const;
  // Kills it at once; nothing once it has been waited for.
  void kill();
  // True once it has ended and been waited for (or cannot be): from then
  // on it is no longer ours, and the ends not taken are closed.
  bool poll();
  // Waits until it has ended.
  void wait();
  // It ended by exiting with status 0.
  bool succeeded() const;
  // How it ended, `name` for the program: "NAME failed with status 3",
  // "NAME was killed by signal 9 (SIGKILL)".
  std::string describe_end(const std::string& name) const;

  // Its work so far, for patience that measures work, not wall time: the
  // processor time all its threads have spent, in the system's own units
  // (false when it cannot be told), and whether one of them is ready to
  // run but waits for a processor. Only while it is running().
  bool cpu_time(uint64_t& ticks) const;
  bool waiting_for_cpu() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
