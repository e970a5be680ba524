// The --record capture: renders a headless run into a video file through
// ffmpeg, started as a child with two input pipes (raw frames on its fd 3,
// the sound as 16-bit mono 44 100 Hz samples on its fd 4). It owns the
// child, one writer thread and bounded queue per pipe, the temporary file
// next to the target (renamed only once ffmpeg has succeeded) and the
// progress line on stderr.
//
// Failure contract: start() returns false with a message (no ffmpeg on
// PATH, the target cannot be created). Later failures (ffmpeg exiting
// non-zero or killed, a write to it failing) end the run at the next
// presentation, or at the end: one line on stderr, a non-zero status, and
// the partial file removed. One recorder records at a time per process.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outputs/video_format.hpp"
#include "run/capture_sink.hpp"

// ffmpeg's argument vector, argv[0] included, for a w x h recording into
// `output`, which is passed as one argument and never interpreted. With a
// frame size, the scaled picture is centred on black in a frame that big.
std::vector<std::string> record_ffmpeg_args(RecordContainer container, int32_t w, int32_t h, int32_t scale,
                                            const std::string& output, int32_t frame_width = 0,
                                            int32_t frame_height = 0);

// How long ffmpeg may go without progress (bytes taken or written, CPU
// time) before the recording fails, in seconds. Tests shorten or lengthen
// it with the environment variable record_stall_variable: a whole number
// from 1 to 86400; unset or empty, the default.
constexpr int32_t record_stall_default = 30;
constexpr const char* record_stall_variable = "ZANTRIVO_TEST_STALL_SECONDS";
// The limit from that variable's value (null when unset); false with a
// one-line message when the value is not one.
bool record_stall_seconds(const char* value, int32_t& seconds, std::string& error);

struct RecordSettings {
  std::string path;           // the finished file
  int32_t width = 0, height = 0;
  int64_t presentations = 0;  // the length the progress line counts towards; 0: unknown
  bool progress = true;       // the progress line on stderr
  int32_t scale = 1;          // each picture pixel an N x N block
  int32_t frame_width = 0, frame_height = 0;  // --record-size's frame; 0: the scaled picture's own
  int32_t stall_seconds = record_stall_default;  // ffmpeg's patience without progress
};

class VideoRecorder final : public CaptureSink {
 public:
  static constexpr int32_t frames_per_second = 50;
  static constexpr int32_t sample_rate = 44100;
  // The sound that belongs to one presentation, as the headless backend plays it.
  static constexpr int32_t samples_per_frame = sample_rate / frames_per_second;

  VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;
  // A recording that was never finished is abandoned: ffmpeg killed, the
  // partial file removed.
  ~VideoRecorder() override;

  // Creates the temporary file and starts ffmpeg on it.
  bool start(const RecordSettings& settings, std::string& error);
  void audio(const int16_t* samples, int32_t count) override;
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override;
  // Ends the input, waits for ffmpeg and renames the file into place; with
  // a failing status, or before any presentation, removes it instead.
  bool finish(int status = 0) override;

  // The name written to until ffmpeg has succeeded.
  const std::string& temp_path() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};
