// The file system as the outputs meet it, where the systems differ: how
// two names of one file compare, the names a system keeps for its
// devices, whether a file may be replaced, and the temporaries an output
// is written under before it is renamed onto its target.
//
// A temporary is named ".zantrivo-XXXXXX.part" (a random part: no file
// left behind can block the name) and is held locked by the run that
// made it until it is renamed or removed, so a later run can tell the
// stale temporaries of a killed run (no holder left) from those of a run
// still writing, and remove only the stale ones. The lock is an advisory
// flock on POSIX, a byte range far past the data (LockFileEx) on Windows.
#pragma once
#include <cstdint>
#include <string>

// A key that two names of one file share: `path` is a full path, its
// `.`, `..` and separators resolved. Windows compares names without case,
// so there the key is in one case.
std::string file_name_key(const std::string& path);

// A name the system keeps for a device in every folder, whatever its
// extension: on Windows NUL, CON, PRN, AUX, COM1 to COM9 and LPT1 to LPT9
// in any case. POSIX keeps none (its devices are files in /dev).
enum class DeviceName { none, null_device, other };
DeviceName file_device_name(const std::string& path);

// Whether a file renamed onto `target` (in a folder that is there) would
// take its place: false with the reason when the name is too long for
// its folder or the target is one the user may not replace (read-only,
// or another owner's in a folder with the sticky bit). A target that is
// not there is fine.
bool file_replaceable(const std::string& target, std::string& error);

// Makes an empty temporary in `dir` ("" for the current folder) for
// `target`, with the mode the target has (a new file's otherwise), and
// locks it; false with the reason. `handle` holds the lock until commit
// or remove.
bool temp_create(const std::string& dir, const std::string& target, std::string& path, intptr_t& handle,
                 std::string& error);
// Renames the temporary onto the target, then lets go of it. False with
// the reason; the temporary is then still there, and still held.
bool temp_commit(const std::string& path, intptr_t& handle, const std::string& target, std::string& error);
// Removes the temporary, then lets go of it.
void temp_remove(const std::string& path, intptr_t& handle);
// Removes the stale temporaries in `dir`: named as ours, the user's own,
// and held by no live run.
void temp_sweep(const std::string& dir);
