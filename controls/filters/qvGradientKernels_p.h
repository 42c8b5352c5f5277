// The gradient panel's pixel kernels: the channel ramps its tables are made of, and the rows
// that average the horizontal ramp with each row's vertical colour.
#pragma once

#include <cstdint>

#include "pixel_blocks_p.h"

namespace qv::detail {

// A colour's channels, 0 to 255 each.
struct TChannels {
  int r, g, b;
};

// The steps of the ramps: from + ((to - from) * num) / den, where C++ division truncates toward
// zero, which is what the ramps need. Ramp gives out[3 k + c] = that step for num = start + k,
// k < count, and the channels c = B, G, R (start >= 0, den > 0), without a division per entry:
// with d = to - from and num >= 0, (d * num) / den is sign(d) * floor(|d| * num / den);
// floor(|d| * num / den) is kept as a quotient q and a remainder r (|d| * num = q * den + r,
// 0 <= r < den), which grow by |d| from one entry to the next, a remainder reaching den carrying
// one into q.
void Ramp(const TChannels& from, const TChannels& to, int den, int start, int count, std::uint8_t* out);

// Row j of the area (j != skip) takes (ramp + vertical colour of row j) div 2, byte by byte: the
// ramp holds the B, G, R bytes of the row's columns, vertical the B, G, R of each row. Built
// for each processor (QV_SWEEP_TARGETS, on the definition only: a caller calls the one symbol,
// which picks the build).
void AverageRows(const TRows& area, const std::uint8_t* __restrict ramp, const std::uint8_t* __restrict vertical,
                 int skip);

}  // namespace qv::detail
