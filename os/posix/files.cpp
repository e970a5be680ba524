#include "os/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr char temp_head[] = ".zantrivo-", temp_tail[] = ".part";

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string last_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The process's umask, read once. Linux tells it in /proc; umask() can
// only read it by setting it, which another thread making a file in that
// moment would feel.
mode_t file_creation_mask() {
  static const mode_t mask = [] {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
      char line[160];
      unsigned m = 0;
      bool found = false;
      while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &m) == 1;
      std::fclose(f);
      if (found) return mode_t(m);
    }
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

bool take_lock(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}
}  // namespace

std::string file_name_key(const std::string& path) { return path; }

DeviceName file_device_name(const std::string&) { return DeviceName::none; }

bool file_replaceable(const std::string& target, std::string& error) {
  const std::string dir = folder_of(target), name = last_name(target);
  const long name_max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if ((name_max > 0 && name.size() > size_t(name_max)) || target.size() >= PATH_MAX) {
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  struct stat st {}, folder {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  // Renaming onto a read-only file would replace it silently; cp refuses.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) {
    error = std::strerror(EACCES);
    return false;
  }
  // In a sticky folder only the file's owner, the folder's or root may
  // replace it: the rename would fail after the whole run.
  const uid_t me = ::geteuid();
  if (::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && me != 0 && st.st_uid != me &&
      folder.st_uid != me) {
    error = std::strerror(EPERM);
    return false;
  }
  return true;
}

bool temp_create(const std::string& dir, const std::string& target, std::string& path, intptr_t& handle,
                 std::string& error) {
  const std::string pattern = (dir.empty() ? std::string() : dir + "/") + temp_head + "XXXXXX" + temp_tail;
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int tries = 0; tries < 100; ++tries) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemps(name.data(), int(sizeof temp_tail - 1), O_CLOEXEC);
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    // A run sweeping the folder may have found it unlocked between its
    // making and the lock, and removed it: then another is made. (Where
    // the file system has no locks it stays unmarked, and no sweep takes it.)
    take_lock(fd, LOCK_EX);
    struct stat made {}, named {};
    if (::fstat(fd, &made) != 0 || ::lstat(name.data(), &named) != 0 || !same_file(made, named)) {
      ::close(fd);
      continue;
    }
    // mkstemp makes it private; the output gets the mode a replaced file
    // had, or a new file's, as cp gives it (and root keeps its owner:
    // where that fails, the file is still whole, only root's).
    ::fchmod(fd, replaces ? (old.st_mode & 0777) : (0666 & ~file_creation_mask()));
    if (replaces && ::geteuid() == 0 && (old.st_uid != made.st_uid || old.st_gid != made.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
      errno = 0;
    path.assign(name.data());
    handle = fd;
    return true;
  }
  error = "no free temporary name beside it";
  return false;
}

bool temp_commit(const std::string& path, intptr_t& handle, const std::string& target, std::string& error) {
  if (::rename(path.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (handle >= 0) ::close(int(handle));
  handle = -1;
  return true;
}

void temp_remove(const std::string& path, intptr_t& handle) {
  // Removed while still held: no sweeping run can take it for another's.
  ::unlink(path.c_str());
  if (handle >= 0) ::close(int(handle));
  handle = -1;
}

void temp_sweep(const std::string& dir) {
  const std::string folder = dir.empty() ? "." : dir;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const size_t head = sizeof temp_head - 1, tail = sizeof temp_tail - 1;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= head + tail || name.compare(0, head, temp_head) != 0 ||
        name.compare(name.size() - tail, tail, temp_tail) != 0)
      continue;
    const std::string path = folder + "/" + name;
    // Never a link followed, nor a FIFO waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {}, now {};
    // Unlocked: the run that made it is gone. Removed only while this
    // lock is held, and only if the name still gives that file.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &now) == 0 && same_file(st, now))
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(d);
}
