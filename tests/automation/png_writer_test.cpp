// The screenshots' PNG writer: what it writes reads back, through Qt's PNG reader (libpng, which
// checks every chunk's CRC and the zlib stream), as the very pixels written, whether the rows
// come at once or in pieces, and a device that refuses bytes anywhere in the file makes it fail.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <functional>
#include <string>
#include <vector>

#include "png_writer.h"

using namespace qv;

namespace {

QImage Filled(int w, int h, QImage::Format format, const std::function<QRgb(int, int)>& pixel) {
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, pixel(x, y));
  return image;
}

QRgb Noise(int, int) { return 0xFF000000u | QRandomGenerator::global()->generate(); }

QByteArray Written(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WritePng(buffer, image));
  return bytes;
}

// Takes the first Budget bytes, then refuses every write.
class TShortDevice : public QIODevice {
 public:
  explicit TShortDevice(qint64 budget) : FBudget(budget) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 n) override {
    if (n > FBudget) return -1;
    FBudget -= n;
    return n;
  }

 private:
  qint64 FBudget;
};

}  // namespace

TEST(PngWriter, PixelsReadBackAsWritten) {
  struct TRow {
    const char* Name;
    QImage Image;
  };
  const std::vector<TRow> rows = {
      {"one pixel", Filled(1, 1, QImage::Format_RGB888, [](int, int) { return qRgb(1, 2, 3); })},
      {"odd sizes, a ramp", Filled(7, 5, QImage::Format_RGB888, [](int x, int y) { return qRgb(40 * x, 50 * y, 255 - x * y); })},
      {"one column", Filled(1, 300, QImage::Format_RGB888, [](int, int y) { return qRgb(y, 255 - y / 2, y % 7); })},
      // Noise does not compress: several data chunks.
      {"noise over many data chunks", Filled(700, 500, QImage::Format_RGB888, Noise)},
      {"flat with a stripe", Filled(333, 77, QImage::Format_RGB888, [](int x, int) { return x == 100 ? 0xFF102030u : 0xFFF0F0F0u; })},
      {"32-bit, converted", Filled(65, 33, QImage::Format_RGB32, Noise)},
      {"premultiplied, converted", Filled(65, 33, QImage::Format_ARGB32_Premultiplied, Noise)},
      {"a colour table, converted", [] {
         QImage image(19, 7, QImage::Format_Indexed8);
         image.setColorTable({qRgb(255, 0, 0), qRgb(0, 90, 200), qRgb(7, 8, 9)});
         for (int y = 0; y < image.height(); ++y)
           for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, static_cast<uint>((x + y) % 3));
         return image;
       }()},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const QByteArray bytes = Written(row.Image);
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), row.Image.convertToFormat(QImage::Format_RGB888));
  }
}

// Rows given in pieces of any height, in any formats, make the same file as the whole image.
TEST(PngWriter, RowsInPiecesMakeTheSameFile) {
  const QImage image = Filled(301, 90, QImage::Format_RGB888, Noise);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TPngWriter png(buffer, image.width(), image.height());
  int top = 0;
  for (const int rows : {1, 5, 40, 44}) {
    const QImage piece = image.copy(0, top, image.width(), rows);
    ASSERT_TRUE(png.Add(rows == 40 ? piece.convertToFormat(QImage::Format_RGB32) : piece));
    top += rows;
  }
  ASSERT_TRUE(png.Finish());
  EXPECT_EQ(bytes, Written(image));
}

TEST(PngWriter, ARefusedWriteAnywhereFails) {
  const QImage image = Filled(700, 500, QImage::Format_RGB888, Noise);
  const qint64 size = Written(image).size();
  // Before the signature, in the header, in the first, a later and the last data chunk, the end.
  for (const qint64 budget : {qint64{0}, qint64{7}, qint64{20}, qint64{1000}, size / 2, size - 20, size - 1}) {
    SCOPED_TRACE(budget);
    TShortDevice device(budget);
    EXPECT_FALSE(WritePng(device, image));
  }
  TShortDevice enough(size);
  EXPECT_TRUE(WritePng(enough, image));
}
