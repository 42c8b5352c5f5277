// A face's logical pixels read from, and written into, the device pixels of a 32-bit image at a
// device pixel ratio other than 1, by area-weighted means with integer weights.
//
// Both directions are separable: a weight is the product of one per axis, each in 1/256, so a
// mean is (2^15 + sum of w_y * w_x * channel) >> 16, the mean rounded to nearest; the sum is
// taken down first and across then (or across first and down then), which gives the same
// integer. The weights of each axis are kept in tables made once per origin, ratio and size and
// cached for the thread, so a repaint of a widget where it was makes no table.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRegion>

#include <cstdint>

#include <QvControls/graphics.h>

class QImage;

namespace qv::detail {

// A logical pixel of the read is the mean of at most this many device pixels along an axis
// (ceil(ratio) + 1): the read takes ratios up to 8.
constexpr int kMaxReadTaps = 10;

// The face (its logical (0, 0) at device origin) takes the device pixels of image under it:
// logical pixel i along an axis covers the device pixels [o + i r, o + (i + 1) r), each weighted
// by the length it meets inside the image over the length met inside the image (each weight
// rounded down to 1/256, the last takes what is left). Only logical pixels that meet the image
// are written, and of those only where fresh is non-zero (one byte per logical pixel, row by
// row; nullptr: everywhere). False, with nothing written, when a device pixel read is not opaque
// (in an image with alpha). The image is 32-bit with opaque pixels 0xffRRGGBB.
bool readLogical(const QImage& image, QPointF origin, qreal ratio, TBitmap& face, const std::uint8_t* fresh);

// Writes the device pixels of cover (device coordinates, where the face lies on the device) that
// lie in clip into out, device pixel (X, Y) at out's (X - at.x, Y - at.y): each the area-weighted
// mean of the logical pixels it covers (device pixel d covers [(d - o) / r, (d + 1 - o) / r),
// cut to the face; it meets at most two logical pixels along an axis, their weights the lengths
// met over the length covered, rounded to 1/256). With under, only the device pixels whose mean
// takes a logical pixel where face differs from under (one with a non-zero weight) are written.
void writeDevice(const TBitmap& face, const TBitmap* under, QPointF origin, qreal ratio, const QRect& cover,
                 const QRegion& clip, QImage& out, QPoint at);

}  // namespace qv::detail
