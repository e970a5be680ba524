// Our end of a pipe to or from a child process (child_process.hpp): raw,
// blocking reads and writes, closed when it goes. One thread at a time
// uses an end; a writer that outlives its reader gets an error, never a
// signal that ends the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class PipeEnd {
 public:
  PipeEnd() = default;
  // Takes the system's handle (a descriptor, or a HANDLE) to close.
  explicit PipeEnd(intptr_t handle) : handle_(handle) {}
  PipeEnd(PipeEnd&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
  PipeEnd& operator=(PipeEnd&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      other.handle_ = -1;
    }
    return *this;
  }
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd() { close(); }

  bool is_open() const { return handle_ != -1; }
  // Writes all n bytes: "" once they are written, or the system's reason
  // ("Broken pipe" when the reader has gone).
  std::string write_all(const void* data, size_t n);
  // Reads up to n bytes: how many, or 0 at the end of the stream or on an
  // error.
  size_t read_some(void* data, size_t n);
  void close();

 private:
  intptr_t handle_ = -1;
};
