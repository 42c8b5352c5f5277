// The PNG file: the signature, the header chunk, the pixels' zlib stream in data chunks of at
// most kChunkBytes, the end chunk; each chunk as its length, type, data and the CRC-32 of type
// and data, the numbers big-endian.
#include "png_writer.h"

#include <QIODevice>
#include <QImage>

#include <zlib.h>

#include <array>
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

struct TPngWriter::TState {
  QIODevice& Device;
  std::size_t RowBytes;
  bool Ok = true, ZOpen = false;
  z_stream Z{};
  std::vector<std::uint8_t> Chunk = std::vector<std::uint8_t>(8 + kChunkBytes + 4);
  std::vector<std::uint8_t> Above, Row;  // the row above (zeros above the first), the filtered row

  TState(QIODevice& device, std::size_t rowBytes) : Device(device), RowBytes(rowBytes), Above(rowBytes), Row(1 + rowBytes) {
    Row[0] = kFilterUp;
  }

  // Feeds Z's input through deflate, writing each full data chunk (and the last one when the
  // stream ends).
  bool Pump(int flush) {
    for (;;) {
      const int status = deflate(&Z, flush);
      if (status == Z_STREAM_ERROR) return Ok = false;
      if (Z.avail_out == 0 || (flush == Z_FINISH && status == Z_STREAM_END)) {
        const std::size_t n = kChunkBytes - Z.avail_out;
        if (n > 0 && !WriteChunk(Device, Chunk.data(), "IDAT", n)) return Ok = false;
        Z.next_out = Chunk.data() + 8;
        Z.avail_out = static_cast<uInt>(kChunkBytes);
      }
      if (flush == Z_FINISH ? status == Z_STREAM_END : Z.avail_in == 0) return true;
    }
  }
};

TPngWriter::TPngWriter(QIODevice& device, int width, int height)
    : F(std::make_unique<TState>(device, static_cast<std::size_t>(width) * 3)) {
  static constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  std::array<std::uint8_t, 8 + 13 + 4> header{};
  PutBig32(&header[8], static_cast<std::uint32_t>(width));
  PutBig32(&header[12], static_cast<std::uint32_t>(height));
  header[16] = 8;  // bits per sample
  header[17] = 2;  // colour type RGB; compression, filter method and interlace all 0: deflate, five filters, none
  F->Ok = device.write(reinterpret_cast<const char*>(kSignature), 8) == 8 && WriteChunk(device, header.data(), "IHDR", 13) &&
          deflateInit(&F->Z, kPngLevel) == Z_OK;
  F->ZOpen = F->Ok;
  F->Z.next_out = F->Chunk.data() + 8;
  F->Z.avail_out = static_cast<uInt>(kChunkBytes);
}

TPngWriter::~TPngWriter() {
  if (F->ZOpen) deflateEnd(&F->Z);
}

bool TPngWriter::Add(const QImage& rows) {
  if (!F->Ok) return false;
  const bool rgb = rows.format() == QImage::Format_RGB888;
  for (int y = 0; y < rows.height(); ++y) {
    // Another format is converted a row at a time (the row seen as an image of its own).
    QImage converted;
    const std::uint8_t* line = rows.constScanLine(y);
    if (!rgb) {
      QImage view(line, rows.width(), 1, rows.bytesPerLine(), rows.format());
      view.setColorTable(rows.colorTable());
      converted = view.convertToFormat(QImage::Format_RGB888);
      line = converted.constScanLine(0);
    }
    std::uint8_t* out = F->Row.data() + 1;
    std::uint8_t* above = F->Above.data();
    for (std::size_t i = 0; i < F->RowBytes; ++i) out[i] = static_cast<std::uint8_t>(line[i] - above[i]);
    std::memcpy(above, line, F->RowBytes);
    F->Z.next_in = F->Row.data();
    F->Z.avail_in = static_cast<uInt>(F->Row.size());
    if (!F->Pump(Z_NO_FLUSH)) return false;
  }
  return true;
}

bool TPngWriter::Finish() {
  if (!F->Ok || !F->Pump(Z_FINISH)) return false;
  std::array<std::uint8_t, 12> end{};
  return F->Ok = WriteChunk(F->Device, end.data(), "IEND", 0);
}

bool WritePng(QIODevice& device, const QImage& image) {
  TPngWriter png(device, image.width(), image.height());
  return png.Add(image) && png.Finish();
}

}  // namespace qv
