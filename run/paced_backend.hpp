// The run's presentation pacing as a layer over the backend (the pacer's
// rule is in present_pacer.hpp). Only a window or a page is paced, never a
// headless run, --unpaced or a seek's fast run, which must pass at once.
#pragma once
#include <memory>

#include "platform/backend.hpp"
#include "run/present_pacer.hpp"

class PacedBackend final : public BackendLayer {
 public:
  PacedBackend(Backend* inner, bool paces) : BackendLayer(inner), paces_(paces) {}

  // A presentation of the start-up or a fade waits for its slot; one inside
  // a frame the show times is never held, since the show measures it.
  void present(const uint32_t* pixels, int32_t w, int32_t h) override;
  // The start of a frame after one the show did not wait out (scene one):
  // the wait falls between the frames, where nothing is measured.
  void pace_frame();

 private:
  bool pacing() const;
  void wait_for_slot();

  PresentPacer pacer_;
  bool paces_;
};
