// The blur's fast form: radius 1 with a few passes as one sweep (qvGlassBlurSweep.cpp), which
// gives the same bytes as the running sums (qvGlassBlur.cpp).
#pragma once

#include "pixel_blocks_p.h"

namespace qv::detail {

// Passes down kept in rings; more passes take the running sums.
constexpr int kMaxRingPassesDown = 8;

// Radius 1 with APasses across and APasses + 1 down, 0 <= APasses < kMaxRingPassesDown, in place.
// ALanes 0 takes the build for the processor; 8, 16 or 32 the sweep in vectors of that many
// samples, whichever the processor, for the tests (each width gives the same bytes).
void BlurRadius1(const TRows& ARows, int APasses, int ALanes = 0);

}  // namespace qv::detail
