// One pipe into a child, fed from a bounded queue by its own thread, so a
// full pipe never holds up another one.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/pipe_end.hpp"

class PipeWriter {
 public:
  // Throws std::system_error when the thread cannot be started.
  PipeWriter(PipeEnd end, size_t max_queued);
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;
  ~PipeWriter();

  // Queues a copy of the bytes, waiting while the queue is full; false once
  // a write has failed, or when the wait was cut short: by a signal, or by
  // `stuck` saying the child has stopped working (then stalled() is true).
  bool push(const void* data, size_t n, const std::function<bool()>& stuck);
  // Lets the queue drain, or drops it when `abandon`; the thread closes
  // the pipe when done. join() waits for that.
  void stop(bool abandon);
  void join();
  // Bytes the child has taken so far: its progress.
  uint64_t written();
  bool stalled();
  bool ok();
  // Why a write failed (the system's words), or "".
  std::string error();

 private:
  void run();

  PipeEnd end_;
  const size_t max_queued_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<std::vector<uint8_t>> queue_;
  std::vector<std::vector<uint8_t>> spare_;  // written buffers, reused
  size_t queued_ = 0;                        // queued or being written
  uint64_t written_ = 0;
  std::string error_;
  bool closing_ = false, abandon_ = false, stalled_ = false;
  std::thread thread_;
};
