// The screenshots' PNG writer, shared by the automation driver and the benchmarks' stock
// program (which can write its screenshot the same way, for a like-for-like comparison).
#pragma once

class QIODevice;
class QImage;

namespace qv {

// Writes the image to the device as a PNG of 8-bit RGB pixels (an image in another format is
// converted first), made for screenshots, fast: every row takes the "up" filter (each byte
// minus the byte above it) and zlib compresses at level kPngLevel. Interface pictures are
// large flat areas, for which choosing a filter per row, as general writers do, gains little
// size for most of their time. False when the device refused bytes (errno, or the device's
// error, tells why) or when zlib failed.
bool WritePng(QIODevice& Device, const QImage& Image);

// zlib's level for the screenshots: 1 to 3 take zlib's fastest method; 3 makes the smallest
// files of the three on the project's screenshots.
constexpr int kPngLevel = 3;

}  // namespace qv
