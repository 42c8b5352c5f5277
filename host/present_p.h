// Presenting a 24-bit surface on a widget: only the part to be painted is converted, straight
// into the image the widget is painted into when it takes the rows as they are, or else into one
// scratch buffer that every widget of the thread shares, in the format of the image the painter
// draws on, so that Qt copies the rows as they are.
#pragma once

#include <QRegion>

#include <QvControls/export.h>
#include <QvControls/graphics.h>

class QImage;
class QPainter;

namespace qv::detail {

// The most pixels converted or painted at a time one to one (a quarter of a megabyte of 32-bit
// pixels), so a scratch stays small and in the cache whatever the window's size.
inline constexpr int kPartPixels = 1 << 16;

// Draws the surface, its pixel (0, 0) at the painter's origin, where ARegion (the painter's
// logical coordinates: a paint event's region) needs it. With AMargin 1 the surface is drawn as
// an image one pixel larger on every side that repeats the edge pixels, so that a device pixel
// that an edge of the widget cuts (a fractional device pixel ratio) still takes the surface's
// colour; the part converted then reaches one pixel around the region too, since the clip's
// device pixels reach up to a pixel beyond it.
QV_EXPORT void PresentSurface(QPainter& APainter, const TBitmap& ASurface, const QRegion& ARegion, int AMargin);

// Writes the surface into an image without a painter, its pixel (0, 0) at AOrigin, where ARegion
// (the surface's coordinates) needs it and the image holds it: the converted rows go straight
// into the image's. Only into a 32-bit image whose opaque pixels are 0xffRRGGBB, one to one (a
// device pixel ratio of 1); false, with nothing written, for any other image.
QV_EXPORT bool PresentToImage(QImage& AImage, QPoint AOrigin, const TBitmap& ASurface, const QRegion& ARegion);

}  // namespace qv::detail
