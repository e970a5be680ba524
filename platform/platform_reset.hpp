// The platform modules' records as a fresh process has them: no window,
// no key waiting, no pointer record. The run's reset and a seek's fast run
// start from there.
#pragma once

void platform_reset();
