// Pipe descriptors for a child process: made close-on-exec and above 9,
// so that arranging the child's low descriptors never overwrites another
// pipe end; and closed.
#pragma once

// Both ends in fds; false with errno set (EMFILE under a limit below ten).
bool make_pipe(int fds[2]);
// Closes fd unless it is -1, and makes it -1.
void close_fd(int& fd);
