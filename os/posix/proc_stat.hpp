// What Linux tells of a process in /proc/PID: its processor time and its
// threads' states. Read only while the process is ours, not yet waited
// for: after that its pid may be another's.
#pragma once
#include <sys/types.h>

#include <cstdint>

// utime + stime of all its threads, in clock ticks; false when its stat
// file cannot be read.
bool proc_cpu_ticks(pid_t pid, uint64_t& ticks);
// Some thread of it is runnable (state R): ready, perhaps waiting for a
// processor.
bool proc_thread_runnable(pid_t pid);
