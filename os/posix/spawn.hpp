// Forking and executing a child process with its descriptors arranged.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Starts `program` with `args` (argv[0] included), /dev/null on its fds 0
// and 1 and `fds` on 2, 3 and on (none of them below 10: pipe_fd.hpp),
// nothing else open, in a process group of its own, killed should we die
// first, and with SIGPIPE and SIGXFSZ as the process found them. The pid,
// or -1 with errno set (also when the exec failed).
pid_t spawn_child(const std::string& program, const std::vector<std::string>& args, const std::vector<int>& fds);
