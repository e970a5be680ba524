// The instrument bank: the fixed recipes of the show's 96 instruments,
// built in bank order from the SOUND generators and one shared scratch
// buffer that is never cleared, so the square tones leave earlier contents
// in place and the order of the recipes (and of their rand15 draws)
// decides every sample.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/instrument.hpp"

inline constexpr int32_t synth_bank_size = 96;

// Calls `take` with each instrument, numbers 0 .. 95 in order, as soon as
// it is finished: its recipe, then the fade that every instrument of the
// bank ends with.
void synth_build_bank(const std::function<void(std::unique_ptr<Instrument>)>& take);
