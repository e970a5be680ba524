// The start sequence every build's main runs, once: the options, a look at
// every output (nothing created), the build's own preparations, the
// backend, the outputs' files and sinks, and the show, which never
// returns. Out of memory anywhere on the way is one line and status 1.
// Each main brings only what its build has beyond that.
#pragma once
#include <functional>

#include "app/command_line.hpp"
#include "outputs/outputs.hpp"
#include "run/system.hpp"

struct Entry {
  OptionBuilds build = option_linux;
  // Before the command line is read: what the build's own way of being
  // started settles (the Windows screensaver's mode), which the options'
  // checks then see.
  std::function<void(PlatformOptions&)> preset;
  // After the options are read, before the start is resolved against
  // them and a headless run's length is set: a build's own defaults or
  // refusals. The status to end with, or -1.
  std::function<int(PlatformOptions&)> prepare;
  // Every output name looked at, nothing created: the status to end with,
  // or 0.
  std::function<int(const PlatformOptions&)> check;
  // Before the backend starts (ffmpeg, a digest list's heading): the
  // status to end with, or -1.
  std::function<int(const PlatformOptions&)> before_start;
  // Once the run is there: the outputs' files, then the build's own sinks.
  std::function<void(const PlatformOptions&)> open;
  std::function<void()> attach;
};

// The desktop's file outputs (frame dumps, the WAV, screenshots) in an
// entry's sequence.
inline void entry_add_files(Entry& e) {
  e.check = outputs_check;
  e.open = [](const PlatformOptions& options) {
    if (!outputs_open(options)) sys_exit(1);
    outputs_attach();
  };
}

[[noreturn]] void entry_run(int argc, char** argv, const Entry& entry);
