// Particles: a pixel simulation that lives in an image. A particle is a
// pixel of a particular colour: water falls and spreads sideways around
// obstacles, sparks rise, fade, merge and turn water into steam. A record
// uses its image and owns nothing; the module owns one Random record for
// the spark step, made by the first particles_new and kept for the run.
// particles_new reports "PARTIXEL error\n" when it cannot allocate; a step
// handed a missing record or image reports the same and does nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "raster/image.hpp"
#include "raster/numeric.hpp"

struct Particles;
using ParticlesStep = void (*)(Particles*);

// Water: a pixel equal to the record's colour; every other non-zero pixel
// is an obstacle. Rows are visited from the bottom, so a particle that
// moved in the scan direction is visited again at its new place.
void particles_flow_right(Particles* p);
void particles_flow_left(Particles* p);
// Sparks: pixels with red only; water: pixels with blue only. Rows from the
// top; two draws from the module's Random per visited spark, in scan order.
void particles_sparks(Particles* p);
// The same step searching only the rows flagged in `rows`, one flag a row,
// which must take in every row that holds a spark (flags of another count
// than the image's rows are taken as all set). A spark only ever moves up
// or along its row, so the rows passed over are those without any. The
// flags become those of the rows the step leaves a spark in: the caller
// adds the rows it writes sparks to before the next step.
void particles_sparks_in_rows(Particles* p, std::vector<uint8_t>& rows);

struct Particles {
  ParticlesStep step = particles_flow_right;  // what the owner calls each frame
  uint32_t color = 0x0040E0;
  Image* image = nullptr;
  std::string name = "WATER";
  int32_t reserved[4] = {};
};

extern bool particles_report_on;

std::unique_ptr<Particles> particles_new();
void particles_free(std::unique_ptr<Particles>& p);

// The module's generator (none before the first particles_new). Resetting
// drops it, so the next particles_new starts a fresh sequence: for tests.
Random* particles_random();
void particles_reset_random();
// The module's generator set to `value` (made when missing) or dropped
// (null): a seek puts it back as a kept copy of the show has it.
void particles_set_random(const Random* value);
