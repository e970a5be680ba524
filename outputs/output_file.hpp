// One file that an output writes: under a temporary name beside its
// target, renamed onto it only once complete, so that the target is
// either as it was or whole, whatever happens to the run (a full disk, a
// kill, another run writing the same file at the same time). A link is
// followed: the file it points to is replaced, the link stays. A pipe or
// a device (a FIFO, /dev/stdout) has no place for a temporary: it is
// written in place, as a stream.
//
// The temporaries are named ".zantrivo-PID-N.part", short whatever the
// target's name, made exclusively (a stale one of a killed run is never
// reused) and removed by an abrupt end (signals.hpp).
#pragma once
#include <functional>
#include <string>

struct OutputFile {
  std::string given;   // as named on the command line, for messages
  std::string target;  // the file the bytes end in: `given`, or where its link points
  std::string temp;    // written here; the target itself when streaming
  bool stream = false;  // a pipe or a device: written in place, never renamed
  int guard = -1;       // signals.hpp
};

// Checks that `given` can be an output (not a folder, its folder there)
// and fills in the record; creates nothing. Each call that fails gives
// the reason alone ("Read-only file system"); the caller names the output.
bool output_prepare(const std::string& given, OutputFile& out, std::string& error);
// The file the bytes of `given` end in: links followed to their end.
std::string output_target(const std::string& given);
// Makes the temporary file, empty; nothing to make when streaming.
bool output_create(OutputFile& out, std::string& error);
// Renames the temporary onto the target. False with the reason, and the
// temporary removed.
bool output_commit(OutputFile& out, std::string& error);
// Removes the temporary; the target stays as it was.
void output_abandon(OutputFile& out);

// One whole file at once: prepare, create, `write` into the name it is
// given, commit; on any failure the target stays as it was. `write`
// returns false with the reason. False with the reason.
using OutputWriter = std::function<bool(const std::string& name, std::string& error)>;
bool output_write(const std::string& given, const OutputWriter& write, std::string& error);

// Makes a folder and its parents when missing; false with "cannot create
// WHAT DIR: reason" when it cannot, or the name is not a folder.
bool output_make_folder(const std::string& dir, const char* what, std::string& error);
