/*
 * Takes a process's processor time and its threads' run state from the text of Linux's /proc stat
 * files. Both queries get the text through one helper and parse from the last ')', so a name with
 * spaces or parentheses cannot shift the fields. An unreadable file fails the time query, while
 * the thread query passes over it.
 */
#include "os/posix/proc_stat.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace {
bool read_stat(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  if (n <= 0) return false;
  out.assign(buf, size_t(n));
  return true;
}
}  // namespace

bool proc_cpu_ticks(pid_t pid, uint64_t& ticks) {
  std::string stat;
  if (!read_stat("/proc/" + std::to_string(pid) + "/stat", stat)) return false;
  // The fields after the name (which may hold anything, a ')' too):
  // state is the first, utime and stime the 12th and 13th.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  const char* p = stat.data() + close + 1;
  const char* end = stat.data() + stat.size();
  uint64_t field[13] = {};
  for (int i = 0; i < 13 && p < end; ++i) {
    while (p < end && *p == ' ') ++p;
    // Field 0 is the state letter and is only stepped over. A negative field fails the unsigned
    // parse and stays 0; the loop below skips its text.
    if (i > 0) p = std::from_chars(p, end, field[i]).ptr;
    while (p < end && *p != ' ') ++p;
  }
  ticks = field[11] + field[12];
  return true;
}

bool proc_thread_runnable(pid_t pid) {
  const std::string task_dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(task_dir.c_str());
  if (!dir) return false;
  bool runnable = false;
  std::string stat;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    // A thread may have ended since the directory was listed.
    if (!read_stat(task_dir + "/" + e->d_name + "/stat", stat)) continue;
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'R') {
      runnable = true;
      break;
    }
  }
  ::closedir(dir);
  return runnable;
}
