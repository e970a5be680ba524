// A page has no process signals: closing the tab simply ends it.
#include "os/signals.hpp"

void signals_install() {}
int signals_take() { return 0; }
bool signals_pending() { return false; }
void signals_restore_for_child() {}
int signals_guard(const char*, int64_t) { return -1; }
void signals_release(int) {}
