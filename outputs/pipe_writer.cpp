/*
 * Feeds a pipe from a thread of its own, so that the caller waits only while too much is queued.
 * push copies the data into a chunk and run writes the chunks in order; one mutex covers the
 * queue, counters, flags and error they share. stop only sets flags, and join then waits for the
 * thread to finish.
 */
#include "outputs/pipe_writer.hpp"

#include <chrono>

#include "os/signals.hpp"

PipeWriter::PipeWriter(PipeEnd end, size_t max_queued) : end_(std::move(end)), max_queued_(max_queued) {
  thread_ = std::thread(&PipeWriter::run, this);
}

// Drops what is still queued; to have it written, call stop(false) and join first.
PipeWriter::~PipeWriter() {
  stop(true);
  join();
}

bool PipeWriter::push(const void* data, size_t n, const std::function<bool()>& stuck) {
  if (n == 0) return ok();
  std::vector<uint8_t> chunk;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue takes a chunk of any size: with a limit of 100, a push of 150 waits for
    // queued_ to reach 0, not forever. The timed wait lets signals and `stuck` be looked at even
    // when no room comes.
    while (!(!error_.empty() || queued_ == 0 || queued_ + n <= max_queued_)) {
      room_.wait_for(lock, std::chrono::milliseconds(50));
      if (signals_pending()) return false;
      // `stuck` looks at every pipe: not under this one's lock.
      lock.unlock();
      const bool given_up = stuck();
      lock.lock();
      if (given_up) {
        stalled_ = true;
        return false;
      }
    }
    if (!error_.empty() || closing_) return false;
    if (!spare_.empty()) {
      chunk = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  const auto* p = static_cast<const uint8_t*>(data);
  chunk.assign(p, p + n);
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy was made without the lock, so the thread may have failed meanwhile.
  if (!error_.empty()) return false;
  queued_ += n;
  queue_.push_back(std::move(chunk));
  work_.notify_one();
  return true;
}

void PipeWriter::stop(bool abandon) {
  std::lock_guard<std::mutex> lock(mutex_);
  closing_ = true;
  abandon_ = abandon_ || abandon;
  work_.notify_all();
}

void PipeWriter::join() {
  if (thread_.joinable()) thread_.join();
}

uint64_t PipeWriter::written() {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

bool PipeWriter::stalled() {
  std::lock_guard<std::mutex> lock(mutex_);
  return stalled_;
}

bool PipeWriter::ok() {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_.empty();
}

std::string PipeWriter::error() {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void PipeWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return !queue_.empty() || closing_; });
    // Abandoning takes effect between chunks; a write under way is finished first.
    if (queue_.empty() || abandon_) break;
    std::vector<uint8_t> chunk = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    std::string err = end_.write_all(chunk.data(), chunk.size());
    lock.lock();
    written_ += chunk.size();
    // Bytes count as queued until their write returns, not when taken off the queue.
    queued_ -= chunk.size();
    if (spare_.size() < 4) spare_.push_back(std::move(chunk));
    const bool failed = !err.empty();
    if (failed) {
      error_ = std::move(err);
      queue_.clear();
      queued_ = 0;
    }
    room_.notify_all();
    if (failed) break;
  }
  end_.close();
}
