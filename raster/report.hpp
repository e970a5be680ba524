// Module error reports. Every module has its own switch (off) and its own
// fixed text; a report prints that text to standard output only when the
// module's switch is on, so the running show prints nothing.
#pragma once
#include <cstdio>

inline void report(bool on, const char* text) {
  if (on) std::fputs(text, stdout);
}
