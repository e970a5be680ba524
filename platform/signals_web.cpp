// A page has no process signals: closing the tab simply ends it.
#include "platform/signals.hpp"

void signals_install() {}
int signals_take() { return 0; }
