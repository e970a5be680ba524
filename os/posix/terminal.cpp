/*
 * Asks isatty about standard error; a redirected stream gives false.
 */
#include "os/terminal.hpp"

#include <unistd.h>

bool terminal_on_stderr() { return isatty(STDERR_FILENO) == 1; }
