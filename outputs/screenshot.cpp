/*
 * Writes presented frames as PNG files, named from a folder and the presentation number. A sink
 * holding a list of numbers checks each frame against it, writes those that match, and at the end
 * names on stderr the ones it never reached. The list and the key press share one write function,
 * which reports a failure and marks the run's status, so callers can carry on.
 */
#include "outputs/screenshot.hpp"

#include <algorithm>
#include <cstdio>

#include "os/png_file.hpp"
#include "outputs/output_file.hpp"
#include "run/system.hpp"

std::string screenshot_path(const std::string& dir, int64_t presentation) {
  char name[40];
  std::snprintf(name, sizeof name, "zantrivo-%05lld.png", static_cast<long long>(presentation));
  return dir.empty() ? name : dir + "/" + name;
}

bool screenshot_write(const std::string& dir, int64_t presentation, const uint32_t* pixels,
                      int32_t w, int32_t h) {
  const std::string path = screenshot_path(dir, presentation);
  std::string error;
  const auto write = [&](const std::string& name, std::string& why) {
    return png_write_rgb(name, pixels, w, h, why);
  };
  if (output_write(path, write, error)) return true;
  std::fprintf(stderr, "zantrivo: cannot write screenshot %s: %s\n", path.c_str(), error.c_str());
  sys_note_failure();
  return false;
}

std::string screenshot_key_write(int64_t presentation, const uint32_t* pixels, int32_t w, int32_t h) {
  const std::string& dir = sys_options().screenshot_dir;
  return screenshot_write(dir, presentation, pixels, w, h) ? screenshot_path(dir, presentation) : std::string();
}

bool screenshot_dir_make(const std::string& dir, std::string& error) {
  return output_make_folder(dir, "screenshot directory", error);
}

Screenshots::Screenshots(std::string dir, std::vector<int64_t> at)
    : dir_(std::move(dir)), at_(std::move(at)) {
  std::sort(at_.begin(), at_.end());
  // lower_bound in frame() needs the order, and written_ is sized only after repeats are gone, so
  // both vectors share one index.
  at_.erase(std::unique(at_.begin(), at_.end()), at_.end());
  written_.assign(at_.size(), false);
}

void Screenshots::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  const int64_t number = sys_presentations() + 1;
  furthest_ = std::max(furthest_, number);
  const auto at = std::lower_bound(at_.begin(), at_.end(), number);
  if (at == at_.end() || *at != number || written_[size_t(at - at_.begin())]) return;
  // Marked before the write, so a failed one is neither tried again when a seek back presents the
  // number once more nor listed by finish() as missing.
  written_[size_t(at - at_.begin())] = true;
  screenshot_write(dir_, number, pixels, w, h);
}

bool Screenshots::finish(int) {
  const int64_t last = sys_presentations();
  // Past the furthest presentation seen: the run ended first. Short of it:
  // a seek went past unseen.
  std::string ended, passed;
  size_t after = 0, over = 0;
  for (size_t i = 0; i < at_.size(); ++i) {
    if (written_[i]) continue;
    // With 10, 20 and 90 listed, 20 written and 50 the furthest seen, 10 goes to `passed` and 90
    // to `ended`.
    std::string& list = at_[i] > furthest_ ? ended : passed;
    list += (list.empty() ? "" : ", ") + std::to_string(at_[i]);
    ++(at_[i] > furthest_ ? after : over);
  }
  if (over)
    std::fprintf(stderr, "zantrivo: warning: no screenshot of presentation%s %s: a seek passed over %s unseen\n",
                 over > 1 ? "s" : "", passed.c_str(), over > 1 ? "them" : "it");
  if (after)
    std::fprintf(stderr, "zantrivo: warning: no screenshot of presentation%s %s: the run ended after %lld\n",
                 after > 1 ? "s" : "", ended.c_str(), static_cast<long long>(last));
  return true;
}
