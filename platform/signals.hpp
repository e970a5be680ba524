// The process signals that end a run: SIGINT, SIGTERM, SIGHUP and SIGQUIT
// on the desktop. This module alone installs their handlers, once, first
// thing in main. A handler only notes the signal; system.cpp takes it at
// the next presentation or pump and leaves through the normal way out,
// captures finished, with the status a shell expects (128 + the signal).
// A signal the process inherited as ignored (a background job of a script)
// stays ignored.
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

// A guard for an abrupt end: `path` (kept by the caller, alive until
// released; may be null) is removed and `child` (0 for none) killed. The
// slot to release, or -1 when all are taken.
int signals_guard(const char* path, int64_t child);
void signals_release(int slot);
