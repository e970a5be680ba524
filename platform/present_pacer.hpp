// Presentation pacing of a window or a page: each presentation waits for
// its slot at the show's target rate, so the scenes the show leaves
// unpaced (scene one, the start-up's waveforms, the grey fades) are seen
// at the speed a recording shows them. It only delays presentations: the
// frame timer's state and every picture stay as the show makes them.
// Headless runs and --unpaced never pace. Times are wrapping 32-bit
// milliseconds, as the backends' clock gives them.
#pragma once
#include <cstdint>

struct PresentPacer {
  uint32_t slot_ms = 0;  // the earliest time of the next presentation
  bool started = false;
};

// The milliseconds to wait before presenting at now_ms at `rate` per
// second (0: present at once); moves the slot on by one period. A
// presentation more than a period late starts the slots afresh instead of
// hurrying to catch up.
uint32_t pacer_delay(PresentPacer& pacer, uint32_t now_ms, int32_t rate);
