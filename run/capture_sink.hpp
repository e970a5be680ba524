// An output of the run: receives every presented frame and every sample
// the show plays, without the show knowing. Frame dumps, screenshots, the
// WAV and the video on the desktop, the digest list in the page.
//
// Threads: every call comes on the main thread, the one that runs the
// show. The window's sound device plays on a thread of its own; what it
// plays is queued by system.cpp and handed on at the next presentation
// (and once more at exit, after the device has closed), so a sink never
// needs a lock.
#pragma once
#include <cstdint>

class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  // The sound played since the last call, in order; before frame() of the
  // presentation it belongs to.
  virtual void audio(const int16_t* /*samples*/, int32_t /*count*/) {}
  // After each presentation, before the count moves on: the frame's number
  // is sys_presentations() + 1.
  virtual void frame(const uint32_t* /*pixels*/, int32_t /*w*/, int32_t /*h*/) {}
  // Once, at exit, with the status the run is ending with. A sink whose
  // output is then whole puts it in place and returns true; one that
  // cannot, or that is told the run failed (sys_run_failed), leaves
  // nothing under the output's name, says so in one line on stderr and
  // returns false, which turns a status of 0 into 1.
  virtual bool finish(int /*status*/) { return true; }
};

// A run that ends with this status has failed: a capture is then not
// claimed complete. Signals (128 + n) end a run early but not in failure:
// what was captured up to then is kept, as a recording stopped with
// Ctrl-C is.
inline bool sys_run_failed(int status) { return status != 0 && status < 128; }
