// A window surface presented: the part a paint needs converted from 24-bit rows into 32-bit ones,
// straight into the target image's rows, or in a scratch buffer shared by every widget of the
// thread and drawn through a painter where it belongs.
#include "present_p.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pixel_blocks_p.h"
#include "pixel_chunks_p.h"
#include "prefetch_p.h"

namespace qv::detail {

namespace {

// A region of more rectangles than this is drawn as its bounding rectangle (each rectangle costs
// Qt a clip made from the whole region).
constexpr int kMaxRegionRects = 32;

struct TPresentScratch;  // the tag of the converted rows' scratch buffer

// The 32-bit formats whose opaque pixels are 0xffRRGGBB: they take the converted rows as they are.
bool TakesXrgb(QImage::Format AFormat) {
  return AFormat == QImage::Format_RGB32 || AFormat == QImage::Format_ARGB32_Premultiplied ||
         AFormat == QImage::Format_ARGB32;
}

// The format of the image the painter draws on when it takes the converted rows as they are, so
// that Qt copies them; otherwise RGB32, which Qt converts on the way.
QImage::Format TargetFormat(QPainter& APainter) {
  const QPaintEngine* engine = APainter.paintEngine();
  const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (device && device->devType() == QInternal::Image) {
    const QImage::Format f = static_cast<const QImage*>(device)->format();
    if (TakesXrgb(f)) return f;
  }
  return QImage::Format_RGB32;
}

// The rows of the target written ahead of the one converted: asked for before they are written,
// so that a part whose rows lie far apart in a large image (a window's backing store, 16 KiB
// from row to row at 4096 pixels) waits for none of them. A row that the target's last
// writes left in the cache costs the asking only.
constexpr int kRowsAhead = 2;

// One row of ACount surface pixels from ASource as 32-bit pixels 0xffRRGGBB into AOut, 16 at a
// time.
QV_KERNEL void ConvertBlockRow(const std::uint8_t* ASource, std::uint8_t* AOut, int ACount) {
  ForEachBlock(
      ACount, [&](int x) { return LoadBlock(ASource + 3 * x); },
      [&](int x, const TBlock& b) { StoreXrgb(AOut + 4 * x, b); },
      [&](int k) {
        std::uint8_t t[4 * kBlockPixels];
        StoreXrgb(t, LoadPartial(ASource, 3 * k));
        std::memcpy(AOut, t, 4 * static_cast<std::size_t>(k));
      });
}

#if QV_CHUNK_ROWS
// Byte 4j + k of 16 32-bit pixels is byte 3j + k of their 24-bit ones for k < 3; byte 4j + 3
// takes byte 0, which the alpha then covers.
constexpr TChunkIndex XrgbIndex() {
  TChunkIndex t{};
  for (int j = 0; j < kBlockPixels; ++j)
    for (int k = 0; k < 3; ++k) t.Bytes[4 * j + k] = static_cast<std::uint8_t>(3 * j + k);
  return t;
}
constexpr TChunkIndex kXrgbIndex = XrgbIndex();

// The same in chunks: 16 pixels' 48 bytes in a chunk, moved to their 64 by one byte permute and
// the alpha bytes set. A chunk read whole reaches 16 bytes past its 16 pixels, so it is read under
// a mask where the row ends sooner. A row's last 16 pixels end at its end and overlap the ones
// before (the rows written are not the rows read); a shorter row goes under masks.
QV_CHUNK_KERNEL __m512i Xrgb(__m512i b) {
  return _mm512_or_si512(Permute(LoadIndex(kXrgbIndex), b), _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

QV_CHUNK_KERNEL __m512i XrgbChunk(const std::uint8_t* ASource, int x, int ACount) {
  const std::uint8_t* const p = ASource + 3 * x;
  return Xrgb(3 * x + kChunkBytes <= 3 * ACount ? _mm512_loadu_si512(p)
                                                : _mm512_maskz_loadu_epi8(ChunkMask(kBlockBytes), p));
}

QV_CHUNK_KERNEL void ConvertChunkRow(const std::uint8_t* ASource, std::uint8_t* AOut, int ACount) {
  if (ACount <= 0) return;
  if (ACount < kBlockPixels) {
    const __m512i xrgb = Xrgb(_mm512_maskz_loadu_epi8(ChunkMask(3 * ACount), ASource));
    _mm512_mask_storeu_epi8(AOut, ChunkMask(4 * ACount), xrgb);
    return;
  }
  const int lastX = ACount - kBlockPixels;
  for (int x = 0; x < lastX; x += kBlockPixels) _mm512_storeu_si512(AOut + 4 * x, XrgbChunk(ASource, x, ACount));
  _mm512_storeu_si512(AOut + 4 * lastX, XrgbChunk(ASource, lastX, ACount));
}
#endif

}  // namespace

// The rectangle APart of the image with margin AMargin (its pixel (x, y) is the surface's
// (x - AMargin, y - AMargin), the margin repeating the edge pixels) as 32-bit pixels 0xffRRGGBB
// into AOut, rows AOut + j * AStride, in each build (QV_ROW_BUILDS) its rows in blocks or in
// chunks. Outside the unnamed namespace: a compiler may take each definition apart from the one
// the program calls, and warn of the others as unused.
#define QV_CONVERT_PART(ATarget, ARow)                                                                         \
  ATarget void ConvertPart(const TBitmap& ASurface, const QRect& APart, int AMargin, std::uint32_t* AOut,      \
                           int AStride) {                                                                      \
    const int w = ASurface.Width(), h = ASurface.Height();                                                     \
    const int x0 = std::max(APart.left() - AMargin, 0), x1 = std::min(APart.right() + 1 - AMargin, w);         \
    const int lead = x0 + AMargin - APart.left(); /* 1 when the part starts in the left margin */              \
    const int n = x1 - x0;                                                                                     \
    const bool trail = lead + n < APart.width(); /* the part ends in the right margin */                       \
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(APart.width());                                  \
    for (int j = 0; j < APart.height(); ++j) {                                                                 \
      const std::uint8_t* src = ASurface.ScanLine(std::clamp(APart.top() + j - AMargin, 0, h - 1)) + 3 * x0;   \
      std::uint32_t* row = AOut + static_cast<std::ptrdiff_t>(j) * AStride;                                    \
      if (j + kRowsAhead < APart.height())                                                                     \
        PrefetchBytesForWrite(row + kRowsAhead * static_cast<std::ptrdiff_t>(AStride), rowBytes);              \
      ARow(src, reinterpret_cast<std::uint8_t*>(row + lead), n);                                               \
      if (lead) row[0] = row[1];                                                                               \
      if (trail) row[lead + n] = row[lead + n - 1];                                                            \
    }                                                                                                          \
  }
#define QV_CONVERT_BLOCKS(ATarget) QV_CONVERT_PART(ATarget, ConvertBlockRow)
#define QV_CONVERT_CHUNKS(ATarget) QV_CONVERT_PART(ATarget, ConvertChunkRow)
QV_ROW_BUILDS(QV_CONVERT_BLOCKS, QV_CONVERT_CHUNKS)
#undef QV_CONVERT_CHUNKS
#undef QV_CONVERT_BLOCKS
#undef QV_CONVERT_PART

void PresentSurface(QPainter& APainter, const TBitmap& ASurface, const QRegion& ARegion, int AMargin) {
  const int w = ASurface.Width(), h = ASurface.Height(), m = AMargin;
  if (w <= 0 || h <= 0 || ARegion.isEmpty()) return;
  // One to one (no margin, no scaling) each band is copied into the target as it is; the
  // opaque pixels need no blending, so Source composition lets Qt copy rows.
  const bool oneToOne = m == 0 && APainter.deviceTransform().type() <= QTransform::TxTranslate;
  const QImage::Format format = oneToOne ? TargetFormat(APainter) : QImage::Format_RGB32;
  APainter.save();
  if (oneToOne) APainter.setCompositionMode(QPainter::CompositionMode_Source);
  // The surface is composed at logical size. Scaled up (a device pixel ratio above 1), without
  // SmoothPixmapTransform Qt repeats pixels (nearest neighbour) instead of interpolating, so
  // frames, bevels and gradient steps stay exact and sharp, and text is pixel-doubled.
  APainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect surface(0, 0, w, h);
  // Drawn as the bounding rectangle of a region of many rectangles, each band under its own clip.
  const bool bandClip = oneToOne && ARegion.rectCount() > kMaxRegionRects;
  auto draw = [&](const QRect& ARect) {
    const QRect part = ARect.adjusted(-m, -m, m, m) & surface;
    if (part.isEmpty()) return;
    // The same part of the image with margin, reaching into the margin where the part touches
    // an edge of the surface; drawn at the place the whole image would put it.
    QRect q = part.translated(m, m);
    if (part.left() == 0) q.setLeft(0);
    if (part.top() == 0) q.setTop(0);
    if (part.right() == w - 1) q.setRight(w + 2 * m - 1);
    if (part.bottom() == h - 1) q.setBottom(h + 2 * m - 1);
    const int band = oneToOne ? std::max(1, kPartPixels / q.width()) : q.height();
    for (int top = q.top(); top <= q.bottom(); top += band) {
      const QRect b(q.left(), top, q.width(), std::min(band, q.bottom() + 1 - top));
      const std::size_t count = static_cast<std::size_t>(b.width()) * static_cast<std::size_t>(b.height());
      std::uint32_t* pixels = Scratch<std::uint32_t, TPresentScratch>(count);
      ConvertPart(ASurface, b, m, pixels, b.width());
      const QImage image(reinterpret_cast<const uchar*>(pixels), b.width(), b.height(), 4 * b.width(), format);
      if (oneToOne) {
        // Under the band's own clip: Qt's raster engine spans a clip region line by line, room
        // for all its rectangles on every line the drawing covers, so the clip of a paint with
        // thousands of rectangles (a form over many opaque buttons, rendered through a painter)
        // would take its height times that many spans for one drawing of the whole part.
        if (bandClip) {
          APainter.save();
          APainter.setClipRect(b, Qt::IntersectClip);
        }
        APainter.drawImage(b.topLeft(), image);
        if (bandClip) APainter.restore();
      } else {
        APainter.drawImage(b.translated(-m, -m), image);
      }
    }
  };
  // Under a clip of several rectangles Qt would fill span by span (handing large fills to its
  // thread pool); each rectangle drawn under a clip of its own is copied row by row.
  const int rects = ARegion.rectCount();
  if (rects > 1 && rects <= kMaxRegionRects && oneToOne) {
    for (const QRect& r : ARegion) {
      APainter.setClipRect(r);
      draw(r);
    }
  } else {
    draw(ARegion.boundingRect());
  }
  APainter.restore();
}

bool PresentToImage(QImage& AImage, QPoint AOrigin, const TBitmap& ASurface, const QRegion& ARegion) {
  if (AImage.devicePixelRatio() != 1.0 || !TakesXrgb(AImage.format())) return false;
  // The surface's pixels that fall inside the image.
  const QRect surface = QRect(0, 0, ASurface.Width(), ASurface.Height()) & AImage.rect().translated(-AOrigin);
  if (surface.isEmpty()) return true;
  const std::ptrdiff_t bytesPerLine = AImage.bytesPerLine();
  uchar* const bits = AImage.bits();  // a shared image is detached: the rows written are its own
  for (const QRect& r : ARegion) {
    const QRect part = r & surface;
    if (part.isEmpty()) continue;
    auto* out = reinterpret_cast<std::uint32_t*>(bits + (part.top() + AOrigin.y()) * bytesPerLine) + part.left() +
                AOrigin.x();
    ConvertPart(ASurface, part, 0, out, static_cast<int>(bytesPerLine / 4));
  }
  return true;
}

}  // namespace qv::detail
