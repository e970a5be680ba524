#include "os/terminal.hpp"

// The page shows a long seek's progress under the picture instead.
bool terminal_on_stderr() { return false; }
