// The process signals that end a run (SIGINT, SIGTERM). The handler only
// notes the signal; system.cpp takes it at the next presentation or pump
// and leaves through the normal way out. A page gets no signals: the
// browser build links signals_web.cpp instead of signals.cpp.
#pragma once

void signals_install();
// The signal that arrived since the last call, or 0; clears it.
int signals_take();
