// The --wav capture: everything the show plays, as a mono signed 16-bit
// 44 100 Hz WAV file. The headless backend plays 882 samples per
// presentation, the window's device whatever its callback produced. The
// file is written under a temporary name (output_file.hpp) and its header
// completed and renamed into place in finish(), which every way out of the
// process runs. A pipe or a device gets the samples as a stream, under a
// header for a stream of unknown length (sizes at their largest), and is
// never seeked. A failed write is raised at the next presentation, or at
// the end (never from inside the way out): one line on stderr, a non-zero
// status, and the target left as it was. So is a capture of a run that
// ended before its first presentation, which holds nothing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "outputs/output_file.hpp"
#include "platform/riff.hpp"
#include "run/capture_sink.hpp"

class WavCapture final : public CaptureSink {
 public:
  WavCapture() = default;
  WavCapture(const WavCapture&) = delete;
  WavCapture& operator=(const WavCapture&) = delete;
  ~WavCapture() override;

  // Checks the name (output_check) without creating anything.
  bool prepare(const std::string& path, std::string& error);
  // Creates the temporary file (or opens the stream) and writes a header
  // for no samples yet; false with a message when it cannot.
  bool open(std::string& error);
  // prepare and open at once.
  bool open(const std::string& path, std::string& error) { return prepare(path, error) && open(error); }
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override;
  void audio(const int16_t* samples, int32_t count) override;
  // With a failing status nothing is put in place, as a failed capture is;
  // nor when no presentation came (the capture holds nothing).
  bool finish(int status = 0) override;

  uint64_t data_bytes() const { return data_bytes_; }
  const OutputFile& output() const { return out_; }

 private:
  void fail(const char* what);

  OutputFile out_;
  std::FILE* file_ = nullptr;
  uint64_t data_bytes_ = 0;
  bool full_ = false;       // reached the format's 4 GiB limit
  bool failed_ = false;
  bool raised_ = false;     // the failure has been reported
  bool finished_ = false;
  bool presented_ = false;  // a presentation has come: the capture holds the show
  std::string error_;
};
