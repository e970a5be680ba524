// Collects the end of a child's stderr on a thread of its own, to name
// the cause when the child fails.
#pragma once
#include <string>
#include <thread>

#include "os/pipe_end.hpp"

class StderrTail {
 public:
  // Throws std::system_error when the thread cannot be started.
  explicit StderrTail(PipeEnd end);
  StderrTail(const StderrTail&) = delete;
  StderrTail& operator=(const StderrTail&) = delete;
  ~StderrTail();
  // Returns once the child's side has closed.
  void join();
  // The last line that is not blank; call after join().
  std::string last_line() const;

 private:
  void run();

  PipeEnd end_;
  std::string text_;
  std::thread thread_;
};
