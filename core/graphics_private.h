// Internals of the core's graphics that tests reach directly.
#pragma once

#include <QvControls/graphics.h>

namespace qv {

// The fixed classic value of system colour `index` (0x00BBGGRR), 0 for an unknown index; used
// without a host and for system colours the host has no value for.
TColor ClassicSysColor(int index);

}  // namespace qv
