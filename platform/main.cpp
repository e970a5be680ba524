// The program entry: reads the options, starts the chosen backend and hands
// control to the show, which never returns.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/display.hpp"
#include "platform/heap.hpp"
#include "platform/options.hpp"
#include "platform/record.hpp"
#include "platform/screenshot.hpp"
#include "platform/system.hpp"
#include "platform/wav_capture.hpp"
#include "show/show.hpp"

// Failures before sys_start print their reason and return: 2 for bad options, 1 for an output that
// cannot be prepared; a failed sys_start also gives 2. Sinks are attached only once the backend is
// up and before show_main takes over. They are static, so the addresses given to sys_add_sink stay
// valid until the process ends.
int main(int argc, char** argv) {
  heap_prepare();
  PlatformOptions options;
  std::string error;
  if (!options_parse(argc, argv, options, error)) {
    std::fprintf(stderr, "zantrivo: %s\n%s", error.c_str(), "try 'zantrivo --help'\n");
    return 2;
  }
  // A negative status means carry on. Help and version leave here, before any directory or file is
  // made.
  if (const int status = options_answer(options); status >= 0) return status;
  if (!options.dump_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.dump_dir, ec);
    // An existing directory is no error here, so a second run may dump into the same place.
    if (ec || !std::filesystem::is_directory(options.dump_dir)) {
      std::fprintf(stderr, "zantrivo: cannot create dump directory %s: %s\n",
                   options.dump_dir.c_str(), ec ? ec.message().c_str() : "not a directory");
      return 1;
    }
  }
  if (!screenshot_dir_make(options.screenshot_dir, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return 1;
  }
  static Screenshots screenshots(options.screenshot_dir, options.screenshot_at);
  // Created before the window opens; it must hear the start-up noise.
  static WavCapture wav;
  if (!options.wav_path.empty() && !wav.open(options.wav_path, error)) {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return 1;
  }
  // A recording is an offline render: headless, one cycle unless bounded.
  static VideoRecorder recorder;
  if (!options.record_path.empty()) {
    options.headless = true;
    // Negative means no count was given, since the parser takes only 1 and up; --frames 300 stays
    // 300. This must precede recorder.start, which receives the count.
    if (options.frames < 0) options.frames = show_record_presentations;
    if (!recorder.start({options.record_path, screen_width, screen_height, options.frames, !options.quiet},
                        error)) {
      std::fprintf(stderr, "zantrivo: cannot record: %s\n", error.c_str());
      return 1;
    }
  }
  if (!sys_start(options)) return 2;
  if (!options.wav_path.empty()) sys_add_sink(&wav);
  if (!options.record_path.empty()) sys_add_sink(&recorder);
  if (!options.screenshot_at.empty()) sys_add_sink(&screenshots);
  if (!options.dump_dir.empty()) windpy_set_dump(true, options.dump_dir);
  show_main();
}
