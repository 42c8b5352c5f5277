// The screenshots' PNG writer, shared by the automation driver and the benchmarks' stock
// program (which can write its screenshot the same way, for a like-for-like comparison).
#pragma once

#include <cstdint>
#include <memory>

class QIODevice;
class QImage;

namespace qv {

// zlib's level for the screenshots: 1 to 3 take zlib's fastest method; 3 makes the smallest
// files of the three on the project's screenshots.
constexpr int kPngLevel = 3;

// A PNG of 8-bit RGB pixels written to a device as its rows come, top to bottom, made for
// screenshots, fast: every row takes the "up" filter (each byte minus the byte above it) and zlib
// compresses at level kPngLevel. Interface pictures are large flat areas, for which choosing a
// filter per row, as general writers do, gains little size for most of their time. Each call
// returns false once the device has refused bytes (errno, or the device's error, tells why) or
// zlib has failed; nothing more is written after that.
class TPngWriter {
 public:
  // Writes the signature and the header of a Width x Height image (both at least 1).
  TPngWriter(QIODevice& Device, int Width, int Height);
  ~TPngWriter();
  TPngWriter(const TPngWriter&) = delete;
  TPngWriter& operator=(const TPngWriter&) = delete;

  // The next rows of the image, as wide as it (in any format; converted row by row).
  bool Add(const QImage& Rows);
  // After the last row: the rest of the compressed pixels and the end of the file.
  bool Finish();

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

// The whole image (at least 1 x 1) at once.
bool WritePng(QIODevice& Device, const QImage& Image);

}  // namespace qv
