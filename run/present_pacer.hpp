// Presentation pacing of a window or a page: presentations come at most
// at the show's target rate, so what the show leaves unpaced (the
// start-up's waveforms, scene one, the grey fades) is seen at the speed a
// recording shows it. It only ever waits where the frame timer measures
// nothing, so the timer's state and every picture stay as the show makes
// them (system.cpp says where). Headless runs and --unpaced never pace.
// Times are wrapping 32-bit milliseconds, as the backends' clock gives.
#pragma once
#include <cstdint>

struct PresentPacer {
  uint32_t slot_ms = 0;  // the earliest time of the next presentation
  bool started = false;
};

// Milliseconds from now_ms until the next presentation's slot; 0 when it
// has come (or before the first presentation).
uint32_t pacer_wait(const PresentPacer& pacer, uint32_t now_ms);
// A presentation was made at now_ms: the next slot is a period of `rate`
// after this one's, and never more than a period away. A presentation more
// than a period late starts the slots afresh instead of hurrying to catch
// up; one made early (the show's own pacing) runs up no debt.
void pacer_presented(PresentPacer& pacer, uint32_t now_ms, int32_t rate);
