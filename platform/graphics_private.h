// Internals of the graphics part of the host layer that tests reach directly.
#pragma once

#include "graphics.h"

// The fixed classic value of system colour `index` (0x00BBGGRR), 0 for an unknown index; used
// when no QGuiApplication exists and for system colours the palette has no role for.
TColor ClassicSysColor(int index);

// The pixel size the QFont for `font` gets (its character height in pixels), 0 without a
// QGuiApplication.
int FontPixelSize(const TFont& font);
