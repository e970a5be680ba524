// The process signals that end a run: SIGINT, SIGTERM, SIGHUP and SIGQUIT
// on the desktop. This module alone installs their handlers, once, first
// thing in main. A handler only notes the signal; system.cpp takes it at
// the next presentation or pump and leaves through the normal way out,
// captures finished, with the status a shell expects (128 + the signal).
// A signal the process inherited as ignored (a background job of a script)
// stays ignored. SIGPIPE and SIGXFSZ are ignored, so that a closed pipe
// or a file size limit fails the write with its one line instead of
// killing the process; children get them back as they were.
//
// A second signal while the first is still waiting to be taken means the
// run is stuck: the handler then undoes what the guards name (a child to
// kill, a temporary file to remove) and the process ends by the signal at
// once. Outputs register those guards here instead of handling signals of
// their own. A page has no signals: its file does nothing.
#pragma once
#include <cstdint>

void signals_install();
// The signal that arrived since the last call, or 0; clears it.
int signals_take();
// Whether a signal waits to be taken, without taking it: for loops that
// wait on something else (a child, a pipe) and must not outlast it.
bool signals_pending();

// In a child between fork and exec (async-signal-safe): SIGPIPE and
// SIGXFSZ as the process found them, so the child meets a closed pipe or
// a size limit the way it would have without us.
void signals_restore_for_child();

// A guard for an abrupt end: `path` (kept by the caller, alive until
// released; may be null) is removed and `child` (0 for none) killed. The
// slot to release, or -1 when all are taken.
int signals_guard(const char* path, int64_t child);
void signals_release(int slot);
