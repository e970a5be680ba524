/*
 * Writes each presented frame to its own numbered PPM file and ends the run with the cause when a
 * write fails.
 */
#include "platform/capture/frame_dump.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/system.hpp"
#include "raster/pnm.hpp"

std::string frame_dump_path(const std::string& dir, int64_t presentation) {
  char name[40];
  std::snprintf(name, sizeof name, "frame-%05lld.ppm", static_cast<long long>(presentation));
  return dir.empty() ? name : dir + "/" + name;
}

void FrameDump::frame(const uint32_t* pixels, int32_t w, int32_t h) {
  const std::string path = frame_dump_path(dir_, sys_presentations() + 1);
  scratch_.width = w;
  scratch_.height = h;
  scratch_.pixels.assign(pixels, pixels + size_t(w) * size_t(h));
  // Cleared so that an older error is not named as the cause; EIO stands in when the write sets
  // none.
  errno = 0;
  if (img_write_ppm(&scratch_, path.c_str())) return;
  const int cause = errno ? errno : EIO;
  // Only a plain file of ours: a device or a pipe named so is left alone.
  std::error_code ec;
  // symlink_status does not follow links, so a symbolic link of that name stays as well.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) std::remove(path.c_str());
  sys_fatal("cannot write frame dump " + path + ": " + std::strerror(cause));
}
