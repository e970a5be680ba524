// The --wav capture: everything the show plays, as a mono signed 16-bit
// 44 100 Hz WAV file. The headless backend plays 882 samples per
// presentation, the window's device whatever its callback produced. The
// header's sizes are completed in finish(), which every way out of the
// process runs. A failed write is raised at the next presentation, or at
// the end (never from inside the way out): one line on stderr and a
// non-zero status, and the file is removed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/riff.hpp"
#include "platform/capture_sink.hpp"

class WavCapture final : public CaptureSink {
 public:
  WavCapture() = default;
  WavCapture(const WavCapture&) = delete;
  WavCapture& operator=(const WavCapture&) = delete;
  ~WavCapture() override;

  // Creates the file and writes a header for no samples yet; false with a
  // message when it cannot.
  bool open(const std::string& path, std::string& error);
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override;
  void audio(const int16_t* samples, int32_t count) override;
  // With a failing status the file is removed, as a failed capture is.
  bool finish(int status = 0) override;

  uint64_t data_bytes() const { return data_bytes_; }

 private:
  void fail(const char* what);

  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t data_bytes_ = 0;
  bool plain_ = false;      // a regular file, removed if the capture fails
  bool full_ = false;       // reached the format's 4 GiB limit
  bool failed_ = false;
  bool raised_ = false;     // the failure has been reported
  bool finished_ = false;
  std::string error_;
};
