#include "outputs/frame_dump.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "outputs/output_file.hpp"
#include "raster/pnm.hpp"
#include "run/system.hpp"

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
  std::string error;
  const bool ok = output_write(path, [&](const std::string& name, std::string& why) {
    errno = 0;
    if (img_write_ppm(&scratch_, name.c_str())) return true;
    const int cause = errno ? errno : EIO;
    // A write cut short by a signal (a FIFO that nobody reads) is the
    // signal's end of the run, not a failed dump.
    if (cause == EINTR) sys_take_signal();
    why = std::strerror(cause);
    return false;
  }, error);
  if (!ok) sys_fatal("cannot write frame dump " + path + ": " + error);
}
