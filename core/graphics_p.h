// Internals of the core's graphics that tests reach directly.
#pragma once

#include <cstdint>

#include <QvControls/graphics.h>

namespace qv {

// The fixed classic value of system colour `index` (0x00BBGGRR), 0 for an unknown index; used
// without a host and for system colours the host has no value for.
TColor ClassicSysColor(int index);

// Bytes per row of a bitmap (in memory and in a bitmap file), 4-byte aligned:
// ((width * bits per pixel + 31) / 32) * 4.
inline std::int64_t RowBytes(std::int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

}  // namespace qv
