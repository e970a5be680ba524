// --dump-frames: every presented frame as DIR/frame-00001.ppm, ... (binary
// PPM), numbered by presentation. A frame that cannot be written ends the
// run (one line, status 1); each is written under a temporary name and
// renamed into place whole (output_file.hpp), so none passes for a frame.
#pragma once
#include <cstdint>
#include <string>

#include "raster/image.hpp"
#include "run/capture_sink.hpp"

// "DIR/frame-00042.ppm"
std::string frame_dump_path(const std::string& dir, int64_t presentation);

class FrameDump final : public CaptureSink {
 public:
  explicit FrameDump(std::string dir) : dir_(std::move(dir)) {}
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override;

 private:
  std::string dir_;
  Image scratch_;  // the frame as the PPM writer takes it
};
