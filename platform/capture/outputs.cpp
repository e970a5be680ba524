/*
 * Turns the output options into capture sinks in two steps around the start of the run. The first
 * makes folders and files and stops at the first failure; the second registers whatever sinks
 * exist, so an output not asked for is simply a null pointer. One static set owns the sinks,
 * because the run is handed raw pointers.
 */
#include "platform/capture/outputs.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/capture/frame_dump.hpp"
#include "platform/capture/screenshot.hpp"
#include "platform/capture/wav_capture.hpp"
#include "platform/system.hpp"

namespace {
// They live until the process ends: the way out finishes them.
struct Outputs {
  std::unique_ptr<FrameDump> dump;
  std::unique_ptr<WavCapture> wav;
  std::unique_ptr<Screenshots> screenshots;
};
Outputs outputs;

}  // namespace

bool outputs_make_folder(const std::string& dir, const char* what, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Both calls share ec: an empty one here means that the name exists but is no folder, which gets
  // a reason of its own.
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  error = std::string("cannot create ") + what + " " + dir + ": " +
          (ec ? ec.message() : std::string("not a directory"));
  return false;
}

bool outputs_open(const PlatformOptions& options) {
  std::string error;
  // Holds error by reference, so it prints whatever message the failing step has just stored.
  auto failed = [&error] {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return false;
  };
  if (!options.dump_dir.empty()) {
    if (!outputs_make_folder(options.dump_dir, "dump directory", error)) return failed();
    outputs.dump = std::make_unique<FrameDump>(options.dump_dir);
  }
  // The F12 screenshots need the folder too, with or without a list.
  if (!screenshot_dir_make(options.screenshot_dir, error)) return failed();
  if (!options.screenshot_at.empty())
    outputs.screenshots = std::make_unique<Screenshots>(options.screenshot_dir, options.screenshot_at);
  if (!options.wav_path.empty()) {
    outputs.wav = std::make_unique<WavCapture>();
    if (!outputs.wav->open(options.wav_path, error)) return failed();
  }
  return true;
}

void outputs_attach() {
  if (outputs.wav) sys_add_sink(outputs.wav.get());
  if (outputs.screenshots) sys_add_sink(outputs.screenshots.get());
  if (outputs.dump) sys_add_sink(outputs.dump.get());
}
