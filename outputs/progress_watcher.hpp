// Whether a child is getting on with its work, for the waits on it: bytes
// it has moved (taken from its pipes, written to its file) and processor
// time it has spent are progress. While one of its threads is ready to run
// but waits for a processor, the time is the machine's load and does not
// count either: idle time runs up only while the child sleeps, is stopped
// or waits for something that does not come.
#pragma once
#include <chrono>
#include <cstdint>

#include "os/child_process.hpp"

class ProgressWatcher {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ProgressWatcher(const ChildProcess& child) : child_(child) {}

  // A wait begins: idle time counts from the next look.
  void restart() { fresh_ = true; }
  // Takes a look, given the bytes moved so far; the idle time since the
  // wait began.
  Clock::duration idle(uint64_t bytes);

 private:
  const ChildProcess& child_;
  bool fresh_ = true;
  uint64_t bytes_ = 0, cpu_ = 0;  // the processor time last read, kept when it cannot be
  Clock::duration idle_{};
  Clock::time_point last_;
};
