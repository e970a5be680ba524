#include "outputs/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "os/signals.hpp"

namespace fs = std::filesystem;

// Only the POSIX side keeps descriptors across exec; Windows opens in text
// mode unless told.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace {
// Where a chain of links ends; the path itself when it is none.
fs::path follow_links(fs::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = (to.is_absolute() ? to : p.parent_path() / to).lexically_normal();
  }
  return p;
}

unsigned next_serial = 0;
}  // namespace

std::string output_target(const std::string& given) { return follow_links(given).string(); }

bool output_prepare(const std::string& given, OutputFile& out, std::string& error) {
  out = OutputFile{};
  out.given = given;
  std::error_code ec;
  const fs::file_status st = fs::status(given, ec);  // through any link
  if (fs::is_directory(st)) {
    error = "it is a folder";
    return false;
  }
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    out.stream = true;
    out.target = out.temp = given;
    return true;
  }
  out.target = follow_links(given).string();
  const fs::path dir = fs::path(out.target).parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    error = std::strerror(fs::exists(dir, ec) ? ENOTDIR : ENOENT);
    return false;
  }
  return true;
}

bool output_create(OutputFile& out, std::string& error) {
  if (out.stream) return true;
  const fs::path dir = fs::path(out.target).parent_path();
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = ".zantrivo-" + std::to_string(::getpid()) + "-" + std::to_string(next_serial++) + ".part";
    const std::string temp = dir.empty() ? name : (dir / name).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_BINARY, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    ::close(fd);
    out.temp = temp;
    out.guard = signals_guard(out.temp.c_str(), 0);
    return true;
  }
  error = "no free temporary name beside it";
  return false;
}

bool output_commit(OutputFile& out, std::string& error) {
  if (out.stream) return true;
  // filesystem's rename replaces an existing target on Windows too.
  std::error_code ec;
  fs::rename(out.temp, out.target, ec);
  if (ec) {
    error = "cannot put it in place: " + ec.message();
    output_abandon(out);
    return false;
  }
  signals_release(out.guard);
  out.guard = -1;
  out.temp.clear();
  return true;
}

void output_abandon(OutputFile& out) {
  if (out.stream || out.temp.empty()) return;
  ::unlink(out.temp.c_str());
  signals_release(out.guard);
  out.guard = -1;
  out.temp.clear();
}

bool output_write(const std::string& given, const OutputWriter& write, std::string& error) {
  OutputFile out;
  if (!output_prepare(given, out, error) || !output_create(out, error)) return false;
  if (!write(out.temp, error)) {
    output_abandon(out);
    return false;
  }
  return output_commit(out, error);
}

bool output_make_folder(const std::string& dir, const char* what, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && fs::is_directory(dir, ec)) return true;
  error = std::string("cannot create ") + what + " " + dir + ": " +
          (ec ? ec.message() : std::string("not a directory"));
  return false;
}
