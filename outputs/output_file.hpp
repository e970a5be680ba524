// One file that an output writes: under a temporary name beside its
// target, renamed onto it only once complete, so that the target is
// either as it was or whole, whatever happens to the run (a full disk, a
// kill, another run writing the same file at the same time). A link is
// followed: the file it points to is replaced, the link stays. A pipe or
// a device (a FIFO, /dev/stdout, NUL on Windows) has no place for a
// temporary: it is written in place, as a stream.
//
// The temporaries are named ".zantrivo-XXXXXX.part" (os/files.hpp),
// short whatever the target's name, with a random part and a lock held
// while they are ours; the first made in a folder removes the stale ones
// that killed runs left there, and an abrupt end removes the run's own
// (signals.hpp).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct OutputFile {
  std::string given;   // as named on the command line, for messages
  std::string target;  // the file the bytes end in: `given`, or where its link points
  std::string temp;    // written here; the target itself when streaming
  bool stream = false;  // a pipe or a device: written in place, never renamed
  intptr_t lock = -1;   // the temporary's, held until it is renamed or removed
  int guard = -1;       // signals.hpp
};

// Judges whether `given` can be an output and fills in the record;
// creates nothing. The status to end with when it cannot, with the reason
// alone ("Read-only file system"; the caller names the output): 2 for a
// name that cannot be one here (too long for its folder, a device's name
// on Windows, a target the user may not replace), 1 for a place that is
// not there (no folder, a folder in its place); 0 when it can.
int output_check(const std::string& given, OutputFile& out, std::string& error);
// The file the bytes of `given` end in: links followed to their end.
std::string output_target(const std::string& given);
// Makes the temporary file, empty; nothing to make when streaming.
bool output_create(OutputFile& out, std::string& error);
// Renames the temporary onto the target. False with the reason, and the
// temporary removed.
bool output_commit(OutputFile& out, std::string& error);
// Removes the temporary; the target stays as it was.
void output_abandon(OutputFile& out);

// One whole file at once: check, create, `write` into the name it is
// given, commit; on any failure the target stays as it was. `write`
// returns false with the reason. False with the reason.
using OutputWriter = std::function<bool(const std::string& name, std::string& error)>;
bool output_write(const std::string& given, const OutputWriter& write, std::string& error);

// Makes a folder and its parents when missing; false with "cannot create
// WHAT DIR: reason" when it cannot, or the name is not a folder.
bool output_make_folder(const std::string& dir, const char* what, std::string& error);
