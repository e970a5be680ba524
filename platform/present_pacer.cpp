/*
 * Tells the caller how long to wait for its slot, keeping the next slot in the PresentPacer.
 */
#include "platform/present_pacer.hpp"

uint32_t pacer_delay(PresentPacer& pacer, uint32_t now_ms, int32_t rate) {
  if (rate <= 0) return 0;
  const uint32_t period = uint32_t(1000 / rate);
  if (!pacer.started) {
    pacer.started = true;
    pacer.slot_ms = now_ms + period;
    return 0;
  }
  // Signed distance on the wrapping clock.
  const int32_t ahead = int32_t(pacer.slot_ms - now_ms);
  if (ahead > 0) {
    pacer.slot_ms += period;
    return uint32_t(ahead);
  }
  // At 50 per second, 5 ms late keeps the grid; 20 ms late restarts it.
  pacer.slot_ms = uint32_t(-int64_t(ahead)) >= period ? now_ms + period : pacer.slot_ms + period;
  return 0;
}
