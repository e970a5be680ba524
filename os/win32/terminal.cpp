/*
 * Tells whether stderr is a character device, which includes NUL.
 */
#include "os/terminal.hpp"

#include <io.h>
#include <cstdio>

bool terminal_on_stderr() { return _isatty(_fileno(stderr)) != 0; }
