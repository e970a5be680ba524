// The outputs' files on Windows. Names are the C run-time's (the ANSI code
// page), as fopen takes them. A temporary is opened sharing deletion, so
// it can be renamed while held; the lock is one byte far past any data,
// so that it never stands in the way of the writes to the file.
#include "os/files.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr char temp_head[] = ".zantrivo-", temp_tail[] = ".part";
constexpr DWORD lock_offset_high = 0x40000000;  // byte 2^62
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool separator(char c) { return c == '/' || c == '\\'; }

std::string last_name(const std::string& path) {
  size_t at = path.size();
  while (at > 0 && !separator(path[at - 1]) && path[at - 1] != ':') --at;
  return path.substr(at);
}

std::wstring wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// The C library's words for the common causes, as on Linux.
std::string reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::strerror(EACCES);
    case ERROR_WRITE_PROTECT:
      return std::strerror(EROFS);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::strerror(ENAMETOOLONG);
    case ERROR_DIRECTORY:
      return std::strerror(ENOTDIR);
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "Windows error %lu", static_cast<unsigned long>(code));
      return text;
    }
  }
}

bool lock(HANDLE h, DWORD flags) {
  OVERLAPPED at{};
  at.OffsetHigh = lock_offset_high;
  return LockFileEx(h, flags, 0, 1, 0, &at) != 0;
}

bool delete_pending(HANDLE h) {
  FILE_STANDARD_INFO info{};
  return GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) && info.DeletePending;
}

// Eight letters and digits in one case, as names compare without it.
std::string random_part() {
  static std::mt19937_64 draw = [] {
    std::random_device device;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::seed_seq seed{device(), device(), unsigned(GetCurrentProcessId()), unsigned(now.LowPart),
                       unsigned(now.HighPart)};
    return std::mt19937_64(seed);
  }();
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(8, 'a');
  for (char& c : s) c = digits[draw() % (sizeof digits - 1)];
  return s;
}
}  // namespace

std::string file_name_key(const std::string& path) {
  std::wstring w = wide(path);
  if (!w.empty()) CharLowerBuffW(w.data(), DWORD(w.size()));
  // Back in the code page it came in: the key is a path still, one that
  // std::filesystem splits as it splits the names it is compared with.
  const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string key(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), key.data(), n, nullptr, nullptr);
  return key;
}

DeviceName file_device_name(const std::string& path) {
  // The device is the name before its first dot, trailing spaces aside.
  std::string base = last_name(path);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (base == "NUL") return DeviceName::null_device;
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "CONIN$" || base == "CONOUT$")
    return DeviceName::other;
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
      base[3] <= '9')
    return DeviceName::other;
  return DeviceName::none;
}

bool file_replaceable(const std::string& target, std::string& error) {
  // The program's paths are not long-path aware: MAX_PATH for the whole.
  char full[MAX_PATH + 1];
  const DWORD n = GetFullPathNameA(target.c_str(), sizeof full, full, nullptr);
  if (wide(last_name(target)).size() > 255 || n == 0 || n >= MAX_PATH) {
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    error = std::strerror(EACCES);
    return false;
  }
  return true;
}

bool temp_create(const std::string& dir, const std::string& /*target*/, std::string& path, intptr_t& handle,
                 std::string& error) {
  const std::string prefix = dir.empty() ? std::string() : dir + "/";
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = prefix + temp_head + random_part() + temp_tail;
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      error = reason(code);
      return false;
    }
    // A run sweeping the folder may have found it unlocked between its
    // making and the lock, and marked it for deletion: then another.
    // (Where the file system has no locks it stays unmarked, and no sweep
    // takes it.)
    lock(h, LOCKFILE_EXCLUSIVE_LOCK);
    if (delete_pending(h)) {
      CloseHandle(h);
      continue;
    }
    path = name;
    handle = reinterpret_cast<intptr_t>(h);
    return true;
  }
  error = "no free temporary name beside it";
  return false;
}

bool temp_commit(const std::string& path, intptr_t& handle, const std::string& target, std::string& error) {
  if (!MoveFileExA(path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = reason(GetLastError());
    return false;
  }
  if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(handle));
  handle = -1;
  return true;
}

void temp_remove(const std::string& path, intptr_t& handle) {
  // Marked while still held; it goes with the last handle.
  DeleteFileA(path.c_str());
  if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(handle));
  handle = -1;
}

void temp_sweep(const std::string& dir) {
  const std::string prefix = dir.empty() ? std::string() : dir + "/";
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA((prefix + temp_head + "*" + temp_tail).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t head = sizeof temp_head - 1, tail = sizeof temp_tail - 1;
  do {
    const std::string name = found.cFileName;
    // The pattern matches short names too: the long one must be ours.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() <= head + tail ||
        name.compare(0, head, temp_head) != 0 || name.compare(name.size() - tail, tail, temp_tail) != 0)
      continue;
    const HANDLE h = CreateFileA((prefix + name).c_str(), GENERIC_READ | DELETE, share_all, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    // Unlocked: the run that made it is gone.
    if (lock(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY)) {
      FILE_DISPOSITION_INFO gone{};
      gone.DeleteFile = TRUE;
      SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    CloseHandle(h);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
