// The PNG file: the signature, the header chunk, the pixels' zlib stream in data chunks of at
// most kChunkBytes, the end chunk; each chunk as its length, type, data and the CRC-32 of type
// and data, the numbers big-endian.
#include "png_writer.h"

#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
constexpr std::uint8_t kFilterUp = 2;

void PutBig32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// chunk holds 8 free bytes, the type's 4 and n of data, and room for the CRC after them.
bool WriteChunk(QIODevice& device, std::uint8_t* chunk, const char (&type)[5], std::size_t n) {
  PutBig32(chunk, static_cast<std::uint32_t>(n));
  std::memcpy(chunk + 4, type, 4);
  const auto crc = crc32(crc32(0, nullptr, 0), chunk + 4, static_cast<uInt>(n + 4));
  PutBig32(chunk + 8 + n, static_cast<std::uint32_t>(crc));
  const auto total = static_cast<qint64>(n + 12);
  return device.write(reinterpret_cast<const char*>(chunk), total) == total;
}

}  // namespace

bool WritePng(QIODevice& device, const QImage& source) {
  const QImage image = source.format() == QImage::Format_RGB888 ? source : source.convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) return false;
  const int width = image.width(), height = image.height();
  const auto rowBytes = static_cast<std::size_t>(width) * 3;

  static constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  if (device.write(reinterpret_cast<const char*>(kSignature), 8) != 8) return false;
  std::array<std::uint8_t, 8 + 13 + 4> header{};
  PutBig32(&header[8], static_cast<std::uint32_t>(width));
  PutBig32(&header[12], static_cast<std::uint32_t>(height));
  header[16] = 8;  // bits per sample
  header[17] = 2;  // colour type RGB; compression, filter method and interlace all 0: deflate, five filters, none
  if (!WriteChunk(device, header.data(), "IHDR", 13)) return false;

  z_stream z{};
  if (deflateInit(&z, kPngLevel) != Z_OK) return false;
  struct TEnd {
    z_stream& Z;
    ~TEnd() { deflateEnd(&Z); }
  } end{z};
  std::vector<std::uint8_t> chunk(8 + kChunkBytes + 4);
  std::vector<std::uint8_t> row(1 + rowBytes);
  row[0] = kFilterUp;
  z.next_out = chunk.data() + 8;
  z.avail_out = static_cast<uInt>(kChunkBytes);
  // Feeds z's input through deflate, writing each full data chunk.
  auto pump = [&](int flush) {
    for (;;) {
      const int status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) return false;
      if (z.avail_out == 0 || (flush == Z_FINISH && status == Z_STREAM_END)) {
        const std::size_t n = kChunkBytes - z.avail_out;
        if (n > 0 && !WriteChunk(device, chunk.data(), "IDAT", n)) return false;
        z.next_out = chunk.data() + 8;
        z.avail_out = static_cast<uInt>(kChunkBytes);
      }
      if (flush == Z_FINISH ? status == Z_STREAM_END : z.avail_in == 0) return true;
    }
  };
  // The row above the first is zeros: its bytes go out as they are.
  const std::uint8_t* above = nullptr;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = image.constScanLine(y);
    std::uint8_t* out = row.data() + 1;
    if (above) {
      for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(line[i] - above[i]);
    } else {
      std::memcpy(out, line, rowBytes);
    }
    above = line;
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    if (!pump(Z_NO_FLUSH)) return false;
  }
  if (!pump(Z_FINISH)) return false;
  std::array<std::uint8_t, 12> last{};
  return WriteChunk(device, last.data(), "IEND", 0);
}

}  // namespace qv
