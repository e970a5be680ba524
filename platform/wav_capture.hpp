// The --wav capture: everything the show plays, as a mono signed 16-bit
// 44 100 Hz WAV file. The headless backend hands it 882 samples per
// presentation, the SDL backend whatever its device callback produced (on
// the audio thread, hence the lock). The header's sizes are completed in
// finish(), which every way out of the process runs. A failed write is
// raised on the main thread at the next presentation, or at the end: one
// line on stderr and a non-zero status, and the file is removed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/riff.hpp"
#include "platform/system.hpp"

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
  bool finish() override;

  uint64_t data_bytes() const { return data_bytes_; }

 private:
  void fail(const char* what);  // with the lock held
  bool take_error(std::string& message);

  std::mutex mutex_;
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
