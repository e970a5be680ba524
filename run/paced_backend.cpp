/*
 * Sleeps until a presentation's slot if need be, then books the next slot before the pixels go to
 * the inner backend.
 */
#include "run/paced_backend.hpp"

#include "platform/frame_timer.hpp"
#include "run/seek.hpp"

bool PacedBackend::pacing() const { return paces_ && !seek_fast(); }

void PacedBackend::wait_for_slot() {
  if (const uint32_t ms = pacer_wait(pacer_, inner()->ticks_ms())) inner()->sleep_ms(ms);
}

void PacedBackend::present(const uint32_t* pixels, int32_t w, int32_t h) {
  // Taken on every presentation, paced or not: the mark belongs to this one.
  const bool timed = fps_take_timed_presentation();
  if (pacing()) {
    if (!timed) wait_for_slot();
    // The clock is read afresh, since a wait just above has moved it on.
    pacer_presented(pacer_, inner()->ticks_ms(), fps_presentation_rate());
  }
  inner()->present(pixels, w, h);
}

void PacedBackend::pace_frame() {
  if (pacing()) wait_for_slot();
  else seek_idle_turn(false);
}
