#include "outputs/wav_capture.hpp"

#include <bit>
#include <cerrno>
#include <cstring>

#include "run/system.hpp"

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

namespace {
constexpr uint32_t header_bytes = 44;
// The RIFF size field counts everything after its own eight bytes.
constexpr uint64_t max_data_bytes = (0xFFFFFFFFull - (header_bytes - 8)) & ~uint64_t{1};
}  // namespace

WavCapture::~WavCapture() {
  if (file_) std::fclose(file_);
  if (!finished_) output_abandon(out_);
}

bool WavCapture::prepare(const std::string& path, std::string& error) {
  if (output_check(path, out_, error) == 0) return true;
  error = "cannot create WAV file " + path + ": " + error;
  return false;
}

bool WavCapture::open(std::string& error) {
  const std::string& path = out_.given;
  if (!output_create(out_, error)) {
    error = "cannot create WAV file " + path + ": " + error;
    return false;
  }
  file_ = std::fopen(out_.temp.c_str(), "wb");
  if (!file_) {
    error = "cannot create WAV file " + path + ": " + std::strerror(errno);
    output_abandon(out_);
    return false;
  }
  uint8_t header[header_bytes];
  // A stream is never seeked back: its header says "as long as it goes".
  wav_header(header, out_.stream ? uint32_t(max_data_bytes) : 0);
  if (std::fwrite(header, 1, header_bytes, file_) != header_bytes || std::fflush(file_) != 0) {
    error = "cannot write WAV file " + path + ": " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    output_abandon(out_);
    return false;
  }
  return true;
}

void WavCapture::fail(const char* what) {
  if (failed_) return;
  failed_ = true;
  error_ = std::string("cannot write WAV file ") + out_.given + ": " + what;
}

void WavCapture::audio(const int16_t* samples, int32_t count) {
  if (!file_ || finished_ || failed_ || full_ || count <= 0) return;
  uint64_t bytes = uint64_t(count) * 2;
  if (data_bytes_ + bytes > max_data_bytes) {
    bytes = max_data_bytes - data_bytes_;
    full_ = true;
  }
  if (std::fwrite(samples, 1, size_t(bytes), file_) != bytes) {
    fail(std::strerror(errno));
    return;
  }
  data_bytes_ += bytes;
}

void WavCapture::frame(const uint32_t*, int32_t, int32_t) {
  presented_ = true;
  // The failure of the sound handed on before this frame ends the run here.
  if (!failed_ || raised_) return;
  raised_ = true;
  sys_fatal(error_);
}

bool WavCapture::finish(int status) {
  if (finished_) return !failed_;
  finished_ = true;
  if (!file_) return !failed_;
  if (sys_run_failed(status) && !failed_) {
    failed_ = raised_ = true;
    std::fprintf(stderr, "zantrivo: no WAV file written to %s: the run failed\n", out_.given.c_str());
  }
  // A run that ends before its first presentation (a signal while it
  // seeks to --start) has captured nothing: a file of that name stays as
  // it was. A stream has had its header already; there is nothing to keep.
  if (!failed_ && !presented_ && !out_.stream) {
    failed_ = raised_ = true;
    std::fprintf(stderr, "zantrivo: no WAV file written to %s: nothing was presented\n", out_.given.c_str());
  }
  if (!failed_ && !out_.stream) {
    uint8_t header[header_bytes];
    wav_header(header, uint32_t(data_bytes_));
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, header_bytes, file_) != header_bytes)
      fail(std::strerror(errno));
  }
  if (!failed_ && std::fflush(file_) != 0) fail(std::strerror(errno));
  if (std::fclose(file_) != 0 && !failed_) fail(std::strerror(errno));
  file_ = nullptr;
  std::string error;
  if (!failed_ && !output_commit(out_, error)) fail(error.c_str());
  // A capture cut short must not pass for the whole show's sound.
  if (failed_) output_abandon(out_);
  if (failed_ && !raised_) {
    raised_ = true;
    std::fprintf(stderr, "zantrivo: %s\n", error_.c_str());
  } else if (full_) {
    std::fprintf(stderr, "zantrivo: warning: %s stops at the WAV format's 4 GiB limit\n", out_.given.c_str());
  }
  return !failed_;
}
