/*
 * The constructor's thread gathers the pipe's text until read_some returns 0; join() must come
 * before last_line(), since text_ has no lock.
 */
#include "outputs/stderr_tail.hpp"

StderrTail::StderrTail(PipeEnd end) : end_(std::move(end)) { thread_ = std::thread(&StderrTail::run, this); }

StderrTail::~StderrTail() { join(); }

void StderrTail::join() {
  if (thread_.joinable()) thread_.join();
}

std::string StderrTail::last_line() const {
  const size_t end = text_.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return "";
  const size_t newline = text_.find_last_of("\r\n", end);
  const size_t start = newline == std::string::npos ? 0 : newline + 1;
  return text_.substr(start, end + 1 - start);
}

void StderrTail::run() {
  char buf[4096];
  while (const size_t n = end_.read_some(buf, sizeof buf)) {
    text_.append(buf, n);
    // Past 16384 bytes only the newest 8192 stay: 16385 bytes lose their first 8193, which bounds
    // the memory.
    if (text_.size() > 16384) text_.erase(0, text_.size() - 8192);
  }
  end_.close();
}
