#include "outputs/outputs.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "os/files.hpp"
#include "outputs/frame_dump.hpp"
#include "outputs/output_file.hpp"
#include "outputs/screenshot.hpp"
#include "outputs/wav_capture.hpp"
#include "run/system.hpp"

namespace fs = std::filesystem;

namespace {
// They live until the process ends: the way out finishes them.
struct Outputs {
  std::unique_ptr<FrameDump> dump;
  std::unique_ptr<WavCapture> wav;
  std::unique_ptr<Screenshots> screenshots;
};
Outputs outputs;

int refuse(int status, const std::string& message) {
  std::fprintf(stderr, "zantrivo: %s\n", message.c_str());
  return status;
}

// A folder that is there, or can be made: its nearest existing ancestor
// is a folder. The reason when not.
bool folder_possible(const std::string& dir, std::string& why) {
  std::error_code ec;
  fs::path p = dir;
  while (!p.empty() && !fs::exists(p, ec)) p = p.parent_path();
  if (p.empty() || fs::is_directory(p, ec)) return true;
  why = std::strerror(ENOTDIR);
  return false;
}

// The key of the file a name ends in, for comparing outputs: links
// followed, the folder made absolute, in one case where the system's
// names have none (os/files.hpp).
std::string folder_identity(const fs::path& dir) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(dir.empty() ? fs::path(".") : dir, ec);
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  fs::path r = (ec ? absolute : canonical).lexically_normal();
  if (!r.has_filename() && r.has_parent_path() && r != r.root_path()) r = r.parent_path();  // "dd/"
  return file_name_key(r.string());
}

std::string identity(const std::string& path) {
  const fs::path target = output_target(path);
  return (fs::path(folder_identity(target.parent_path())) / file_name_key(target.filename().string())).string();
}

// The presentation a frame dump's file name (its key) is written for:
// frame-NNNNN.ppm, five digits or more, as frame_dump_path names it.
bool dump_number(const std::string& name, int64_t& n) {
  const std::string head = "frame-", tail = ".ppm";
  if (name.size() < head.size() + 5 + tail.size() || name.size() > head.size() + 18 + tail.size() ||
      name.compare(0, head.size(), head) != 0 || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  n = std::stoll(digits);
  return n >= 1 && fs::path(frame_dump_path("", n)).string() == name;
}

// Whether the run dumps presentation n.
bool dumped(const PlatformOptions& o, int64_t n) { return n >= o.start && (o.frames < 0 || n <= o.frames); }

// A named file that one of the folder outputs would also write: a frame
// dump (frame-NNNNN.ppm, the presentations dumped) or one of the listed
// screenshots.
bool taken_by_folders(const PlatformOptions& o, const std::string& file) {
  const fs::path p = file;
  const std::string dir = p.parent_path().string(), name = p.filename().string();
  int64_t n = 0;
  if (!o.dump_dir.empty() && dir == folder_identity(o.dump_dir) && dump_number(name, n) && dumped(o, n)) return true;
  if (!o.screenshot_at.empty() && dir == folder_identity(o.screenshot_dir))
    for (const int64_t at : o.screenshot_at)
      if (file_name_key(fs::path(screenshot_path("", at)).string()) == name) return true;
  return false;
}

// The frame dumps and listed screenshots that would replace files already
// there, judged now as the named outputs are: the status and one line
// for the first that cannot be replaced, or 0.
int folder_files_check(const PlatformOptions& o) {
  std::string why;
  OutputFile f;
  std::error_code ec;
  // In presentation order: the line names the first the run would meet.
  std::vector<int64_t> there;
  if (!o.dump_dir.empty() && fs::is_directory(o.dump_dir, ec))
    for (fs::directory_iterator e(o.dump_dir, ec), end; !ec && e != end; e.increment(ec)) {
      int64_t n = 0;
      if (dump_number(file_name_key(e->path().filename().string()), n) && dumped(o, n)) there.push_back(n);
    }
  std::sort(there.begin(), there.end());
  for (const int64_t n : there) {
    const std::string path = frame_dump_path(o.dump_dir, n);
    if (const int status = output_check(path, f, why))
      return refuse(status, "cannot write frame dump " + path + ": " + why);
  }
  for (const int64_t at : o.screenshot_at) {
    const std::string path = screenshot_path(o.screenshot_dir, at);
    if (fs::exists(fs::symlink_status(path, ec)))
      if (const int status = output_check(path, f, why))
        return refuse(status, "cannot write screenshot " + path + ": " + why);
  }
  return 0;
}
}  // namespace

int outputs_check(const PlatformOptions& o) {
  // Two outputs on one file would leave one lost or both mixed.
  struct Named {
    const char* option;
    const std::string& path;
  };
  const Named named[] = {{"--wav", o.wav_path}, {"--record", o.record_path}};
  std::vector<std::pair<const char*, std::string>> files;
  for (const Named& n : named)
    if (!n.path.empty()) files.emplace_back(n.option, identity(n.path));
  if (files.size() == 2 && files[0].second == files[1].second)
    return refuse(2, "--wav and --record both name " + o.wav_path + ": give each its own file");
  for (const auto& [option, file] : files)
    if (taken_by_folders(o, file))
      return refuse(2, std::string(option) + " names " + (option == std::string("--wav") ? o.wav_path : o.record_path) +
                           ", which --dump-frames or --screenshot-at also write: give it a file of its own");
  std::string why;
  OutputFile f;
  if (!o.dump_dir.empty() && !folder_possible(o.dump_dir, why))
    return refuse(1, "cannot create dump directory " + o.dump_dir + ": " + why);
  if (!folder_possible(o.screenshot_dir, why))
    return refuse(1, "cannot create screenshot directory " + o.screenshot_dir + ": " + why);
  if (!o.wav_path.empty())
    if (const int status = output_check(o.wav_path, f, why))
      return refuse(status, "cannot create WAV file " + o.wav_path + ": " + why);
  if (!o.record_path.empty())
    if (const int status = output_check(o.record_path, f, why))
      return refuse(status, "cannot record: cannot create " + o.record_path + ": " + why);
  return folder_files_check(o);
}

bool outputs_open(const PlatformOptions& options) {
  std::string error;
  auto failed = [&error] {
    std::fprintf(stderr, "zantrivo: %s\n", error.c_str());
    return false;
  };
  if (!options.dump_dir.empty()) {
    if (!output_make_folder(options.dump_dir, "dump directory", error)) return failed();
    outputs.dump = std::make_unique<FrameDump>(options.dump_dir);
  }
  // The F12 screenshots need the folder too, with or without a list.
  if (!screenshot_dir_make(options.screenshot_dir, error)) return failed();
  if (!options.screenshot_at.empty())
    outputs.screenshots = std::make_unique<Screenshots>(options.screenshot_dir, options.screenshot_at);
  if (!options.wav_path.empty()) {
    outputs.wav = std::make_unique<WavCapture>();
    if (!outputs.wav->open(options.wav_path, error)) {
      // A FIFO nobody reads keeps the open waiting; a signal ends it the
      // signal's way.
      if (errno == EINTR) sys_take_signal();
      return failed();
    }
  }
  return true;
}

void outputs_attach() {
  // F12 in a window writes into the screenshot folder outputs_open made.
  sys_set_screenshot_writer(screenshot_key_write);
  if (outputs.wav) sys_add_sink(outputs.wav.get());
  if (outputs.screenshots) sys_add_sink(outputs.screenshots.get());
  if (outputs.dump) sys_add_sink(outputs.dump.get());
}
