/*
 * Slots advance by whole periods, so a slightly late presentation does not delay the next.
 */
#include "run/present_pacer.hpp"

uint32_t pacer_wait(const PresentPacer& pacer, uint32_t now_ms) {
  // Signed distance on the wrapping clock.
  const int32_t ahead = int32_t(pacer.slot_ms - now_ms);
  return pacer.started && ahead > 0 ? uint32_t(ahead) : 0;
}

void pacer_presented(PresentPacer& pacer, uint32_t now_ms, int32_t rate) {
  const uint32_t period = rate > 0 ? uint32_t(1000 / rate) : 0;
  uint32_t next = pacer.slot_ms + period;
  const int32_t ahead = int32_t(next - now_ms);
  // At rate 60 the period is 16: slot 100 presented at 105 gives 116, at 120 gives 136.
  if (!pacer.started || ahead <= 0 || uint32_t(ahead) > period) next = now_ms + period;
  pacer.slot_ms = next;
  pacer.started = true;
}
