/*
 * Carries one output from a given name to a finished file. output_check fills an OutputFile,
 * output_create adds the temporary with its lock and guard, and output_commit or output_abandon
 * ends all three; output_write runs that sequence around a callback. Streams take the same path,
 * but the later steps do nothing for them. The set of swept folders is shared by every output and
 * used without a lock.
 */
#include "outputs/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "os/files.hpp"
#include "os/signals.hpp"

namespace fs = std::filesystem;

namespace {
// Where a chain of links ends; the path itself when it is none.
fs::path follow_links(fs::path p) {
  std::error_code ec;
  // The limit of 40 ends a loop of links, leaving some path inside the loop as the result.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative link counts from its own folder: /a/b/out pointing to ../c/x gives /a/c/x.
    p = (to.is_absolute() ? to : p.parent_path() / to).lexically_normal();
  }
  return p;
}

// The folders whose stale temporaries this run has removed: once each, at
// its first output there (a dump folder is not read again at every frame).
std::set<std::string> swept;

void sweep_once(const fs::path& dir) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(dir.empty() ? fs::path(".") : dir, ec);
  // The key is made from the absolute path, so "d" and "./d" count as one folder; insert reports
  // true only the first time.
  if (swept.insert(file_name_key((ec ? dir : absolute).lexically_normal().string())).second)
    temp_sweep(dir.string());
}
}  // namespace

std::string output_target(const std::string& given) { return follow_links(given).string(); }

int output_check(const std::string& given, OutputFile& out, std::string& error) {
  out = OutputFile{};
  out.given = given;
  switch (file_device_name(given)) {
    case DeviceName::none:
      break;
    case DeviceName::null_device:
      out.stream = true;
      out.target = out.temp = given;
      return 0;
    case DeviceName::other:
      error = "a name Windows keeps for a device";
      return 2;
  }
  std::error_code ec;
  // A missing file is no error here: it passes both tests below, and its folder is judged instead.
  const fs::file_status st = fs::status(given, ec);  // through any link
  if (fs::is_directory(st)) {
    error = "it is a folder";
    return 1;
  }
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    out.stream = true;
    out.target = out.temp = given;
    return 0;
  }
  out.target = follow_links(given).string();
  const fs::path dir = fs::path(out.target).parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    error = std::strerror(fs::exists(dir, ec) ? ENOTDIR : ENOENT);
    return 1;
  }
  // What only the final rename would find, found before the run.
  return file_replaceable(out.target, error) ? 0 : 2;
}

bool output_create(OutputFile& out, std::string& error) {
  if (out.stream) return true;
  const fs::path dir = fs::path(out.target).parent_path();
  sweep_once(dir);
  if (!temp_create(dir.string(), out.target, out.temp, out.lock, error)) return false;
  // The guard table keeps this pointer, not a copy, so `temp` must stay unchanged until
  // signals_release. With every slot taken the guard is -1, which signals_release ignores.
  out.guard = signals_guard(out.temp.c_str(), 0);
  return true;
}

bool output_commit(OutputFile& out, std::string& error) {
  if (out.stream) return true;
  std::string why;
  if (!temp_commit(out.temp, out.lock, out.target, why)) {
    error = "cannot put it in place: " + why;
    output_abandon(out);
    return false;
  }
  signals_release(out.guard);
  out.guard = -1;
  out.temp.clear();
  return true;
}

void output_abandon(OutputFile& out) {
  // An empty `temp` marks a record already committed or abandoned, so a repeated call does
  // nothing.
  if (out.stream || out.temp.empty()) return;
  temp_remove(out.temp, out.lock);
  signals_release(out.guard);
  out.guard = -1;
  out.temp.clear();
}

bool output_write(const std::string& given, const OutputWriter& write, std::string& error) {
  OutputFile out;
  if (output_check(given, out, error) != 0 || !output_create(out, error)) return false;
  if (!write(out.temp, error)) {
    output_abandon(out);
    return false;
  }
  return output_commit(out, error);
}

bool output_make_folder(const std::string& dir, const char* what, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // create_directories also returns false for a folder already there, so its result is not used.
  if (!ec && fs::is_directory(dir, ec)) return true;
  error = std::string("cannot create ") + what + " " + dir + ": " +
          (ec ? ec.message() : std::string("not a directory"));
  return false;
}
