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
  at_.erase(std::unique(at_.begin(), at_.end()), at_.end());
}

void Screenshots::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  const int64_t number = sys_presentations() + 1;
  while (next_ < at_.size() && at_[next_] < number) ++next_;
  if (next_ < at_.size() && at_[next_] == number) {
    screenshot_write(dir_, number, pixels, w, h);
    ++next_;
  }
}

bool Screenshots::finish(int) {
  const int64_t last = sys_presentations();
  std::string missed;
  size_t count = 0;
  for (size_t i = next_; i < at_.size(); ++i)
    if (at_[i] > last) {
      missed += (count++ ? ", " : "") + std::to_string(at_[i]);
    }
  if (count)
    std::fprintf(stderr, "zantrivo: warning: no screenshot of presentation%s %s: the run ended after %lld\n",
                 count > 1 ? "s" : "", missed.c_str(), static_cast<long long>(last));
  return true;
}
