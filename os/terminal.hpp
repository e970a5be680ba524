// Whether standard error is a terminal a person watches: a long seek
// writes its progress line there only then.
#pragma once

bool terminal_on_stderr();
