// Screenshots: presented frames as PNG files named zantrivo-NNNNN.png
// after their presentation number, in one folder. The --screenshot-at
// list is a capture sink; F12 in a window is the run's (system.hpp),
// which writes through screenshot_key_write. A failed write is one line
// on stderr and the show goes on (a missing screenshot never stops a
// run), but the run then ends with status 1 rather than 0: what was asked
// for was not all written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "run/capture_sink.hpp"

// "DIR/zantrivo-00042.png"
std::string screenshot_path(const std::string& dir, int64_t presentation);
// Writes one frame; false after "zantrivo: cannot write screenshot PATH:
// reason" on stderr, with the exit status marked (sys_note_failure).
bool screenshot_write(const std::string& dir, int64_t presentation, const uint32_t* pixels,
                      int32_t w, int32_t h);
// The run's writer for F12 (sys_set_screenshot_writer): the frame in the
// --screenshot-dir folder; its path, or "" after screenshot_write's line.
std::string screenshot_key_write(int64_t presentation, const uint32_t* pixels, int32_t w, int32_t h);
// Creates the folder (and its parents) when missing; false with a message
// when it cannot or the name is not a folder.
bool screenshot_dir_make(const std::string& dir, std::string& error);

// Writes the listed presentations as they are presented, each once (a
// seek back may present a number again). frame() runs before the
// presentation count moves on, so the frame's number is the count plus
// one.
class Screenshots final : public CaptureSink {
 public:
  Screenshots(std::string dir, std::vector<int64_t> at);
  void frame(const uint32_t* pixels, int32_t w, int32_t h) override;
  // Listed presentations never written are a warning line: those past the
  // last one presented, and those a seek passed over unseen.
  bool finish(int status) override;

 private:
  std::string dir_;
  std::vector<int64_t> at_;    // sorted, without repeats
  std::vector<bool> written_;  // by at_'s order
  int64_t furthest_ = 0;       // the highest presentation number seen
};
