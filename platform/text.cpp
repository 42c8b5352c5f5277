// TFont and text: TFont is mapped to a QFont, TextExtent comes from QFontMetrics and TextOut
// draws the glyphs' antialiased coverage (rasterised by QPainter once per font and text) onto
// the context's bitmap.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dc_private.h"
#include "graphics_private.h"

// Negative heights are character heights in pixels and Size = -MulDiv(Height, 72, 96) gives
// points. For a positive Height (a cell height) the same formula gives a negative Size, which
// SetSize turns back into the same cell height: a negative Size means a cell height in points.
int TFont::Size() const { return -MulDiv(FHeight, 72, 96); }

void TFont::SetSize(int points) { FHeight = -MulDiv(points, 96, 72); }

void TFont::Assign(const TFont& other) {
  FName = other.FName;
  FHeight = other.FHeight;
  FColor = other.FColor;
  FStyle = other.FStyle;
  FCharset = other.FCharset;
}

bool TFont::SameAs(const TFont& other) const {
  return FName == other.FName && FHeight == other.FHeight && FColor == other.FColor && FStyle == other.FStyle &&
         FCharset == other.FCharset;
}

namespace {

// Larger glyphs than this are not rasterised; a height beyond it is drawn at this size.
constexpr int kMaxPixelSize = 2048;
// Height 0 asks for the default font's height.
constexpr int kDefaultPixelSize = 11;

bool HaveGuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFont BaseFont(const TFont& font, int pixelSize, bool antialias) {
  QFont f(QString::fromStdString(font.Name()));
  f.setPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  f.setBold(font.Style() & fsBold);
  f.setItalic(font.Style() & fsItalic);
  f.setUnderline(font.Style() & fsUnderline);
  f.setStrikeOut(font.Style() & fsStrikeOut);
  // Grey-level antialiasing only: a mask's three bytes stay equal.
  f.setStyleStrategy(antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                               : QFont::NoAntialias);
  // Faces are composed at logical size whatever the screen's device pixel ratio. Qt's default
  // hinting turns itself off while high-DPI scaling is active (QT_SCALE_FACTOR, a 2x screen),
  // which would change the glyphs and advances on the face; a fixed light (vertical-only)
  // hinting, fontconfig's usual "hintslight", keeps the same text at every ratio.
  f.setHintingPreference(QFont::PreferVerticalHinting);
  return f;
}

int PixelSizeFor(const TFont& font) {
  const int h = font.Height();
  if (h == 0) return kDefaultPixelSize;
  if (h < 0) return h == std::numeric_limits<int>::min() ? kMaxPixelSize : std::min(-h, kMaxPixelSize);
  // A cell height: scale a first guess by how far its cell (ascent + descent) is off.
  const int guess = std::min(h, kMaxPixelSize);
  const QFontMetrics fm(BaseFont(font, guess, true));
  const int cell = fm.ascent() + fm.descent();
  if (cell <= 0) return guess;
  return std::clamp(static_cast<int>(std::lround(static_cast<double>(guess) * guess / cell)), 1, kMaxPixelSize);
}

QFont ToQFont(const TFont& font, bool antialias) { return BaseFont(font, PixelSizeFor(font), antialias); }

QColor ToQColor(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The last few extents measured. A face asks for the same caption's extent on every paint
// (its layout, then each TextOut), and shaping the text is most of the cost. An extent depends
// only on the font's name, height and style and on the text (the rest of TFont does not reach
// the QFont), and on the fonts the application has: the cache is emptied when the font
// database changes or the application object goes away. Used from the GUI thread only.
// Each entry also keeps the text's antialiased coverage once it has been drawn: a face draws
// the same caption twice per paint (its shadow mask and the face) and again on every repaint,
// and rasterising it through QPainter is most of a paint's cost.
struct TTextEntry {
  std::string Name;
  int Height;
  TFontStyles Style;
  std::string Text;
  TSize Extent;
  QImage Coverage;  // Format_Alpha8, the cell with a margin of Margin pixels all round
  int Margin = 0;
  QRect Inked;      // the part of Coverage that is not 0
};

class TTextCache {
 public:
  TTextEntry* Find(const TFont& font, const std::string& text) {
    for (TTextEntry& e : FEntries)
      if (e.Height == font.Height() && e.Style == font.Style() && e.Text == text && e.Name == font.Name()) return &e;
    return nullptr;
  }

  TTextEntry& Add(const TFont& font, const std::string& text, TSize extent) {
    Watch();
    TTextEntry e{font.Name(), font.Height(), font.Style(), text, extent, QImage(), 0, QRect()};
    TTextEntry* slot;
    if (FEntries.size() < kSize) {
      FEntries.push_back(std::move(e));
      slot = &FEntries.back();
    } else {
      FEntries[FNext] = std::move(e);
      slot = &FEntries[FNext];
    }
    FNext = (FNext + 1) % kSize;
    return *slot;
  }

 private:
  static constexpr std::size_t kSize = 32;

  // Connects the emptying to the current application object, once per object.
  void Watch() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == FWatched) return;
    FEntries.clear();
    FWatched = app;
    auto clear = [this] { FEntries.clear(); };
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, clear);
    QObject::connect(app, &QObject::destroyed, [this] {
      FEntries.clear();
      FWatched = nullptr;
    });
  }

  std::vector<TTextEntry> FEntries;
  std::size_t FNext = 0;
  QGuiApplication* FWatched = nullptr;
};

TTextCache& TextCache() {
  static TTextCache cache;
  return cache;
}

// The entry for the font and text, measured when new. Only while a QGuiApplication exists.
TTextEntry& Lookup(const TFont& font, const std::string& text) {
  if (TTextEntry* e = TextCache().Find(font, text)) return *e;
  const QFontMetrics fm(ToQFont(font, true));
  const TSize extent{fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                     fm.ascent() + fm.descent()};
  return TextCache().Add(font, text, extent);
}

// The glyphs' coverage: the text drawn opaque on a transparent Alpha8 image, its cell at
// (Margin, Margin), the margin (one cell height) leaving room for overhangs.
const QImage& CoverageOf(TTextEntry& e, const TFont& font) {
  if (!e.Coverage.isNull()) return e.Coverage;
  e.Margin = e.Extent.cy;
  const std::int64_t w = std::int64_t{e.Extent.cx} + 2 * e.Margin, h = std::int64_t{e.Extent.cy} + 2 * e.Margin;
  if (w <= 0 || h <= 0 || w * h > (std::int64_t{1} << 26)) return e.Coverage;  // nothing, or too large to keep
  e.Coverage = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_Alpha8);
  e.Coverage.fill(0);
  QPainter p(&e.Coverage);
  const QFont qf = ToQFont(font, true);
  p.setFont(qf);
  p.setPen(QColor(0, 0, 0, 255));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.drawText(QPointF(e.Margin, e.Margin + QFontMetrics(qf).ascent()),
             QString::fromUtf8(e.Text.data(), static_cast<qsizetype>(e.Text.size())));
  p.end();
  int left = e.Coverage.width(), top = e.Coverage.height(), right = -1, bottom = -1;
  for (int y = 0; y < e.Coverage.height(); ++y) {
    const std::uint8_t* row = e.Coverage.constScanLine(y);
    for (int x = 0; x < e.Coverage.width(); ++x)
      if (row[x]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  }
  e.Inked = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  return e.Coverage;
}

}  // namespace

namespace {

// Blends colour c into the 24-bit bitmap through the inked part of the coverage image placed
// at device (x0, y0), inside clip only: each channel d becomes (c * a + d * (255 - a) + 127) div 255 for a coverage
// a, so full coverage gives c exactly and none leaves d as it was.
void BlendCoverage(TBitmap& bmp, const QImage& cov, const QRect& inked, std::int64_t x0, std::int64_t y0,
                   const TRect64& clip, TColor c) {
  if (cov.isNull() || inked.isEmpty()) return;
  const TRect64 area = Intersect64(
      TRect64{x0 + inked.left(), y0 + inked.top(), x0 + inked.right() + 1, y0 + inked.bottom() + 1}, clip);
  if (area.IsEmpty()) return;
  const int color[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
  for (std::int64_t y = area.Top; y < area.Bottom; ++y) {
    const std::uint8_t* a = cov.constScanLine(static_cast<int>(y - y0)) + (area.Left - x0);
    std::uint8_t* d = bmp.ScanLine(static_cast<int>(y)) + 3 * area.Left;
    for (std::int64_t x = area.Left; x < area.Right; ++x, ++a, d += 3) {
      const int w = *a;
      if (w == 0) continue;
      for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((color[k] * w + d[k] * (255 - w) + 127) / 255);
    }
  }
}

}  // namespace

int FontPixelSize(const TFont& font) { return HaveGuiApp() ? PixelSizeFor(font) : 0; }

TSize TCanvas::TextExtent(const std::string& text) {
  if (!HaveGuiApp()) return TSize{};
  return Lookup(FFont, text).Extent;
}

// The text cell's top-left corner is (x, y) and its baseline y + ascent. A solid brush fills
// the cell first; the glyphs are antialiased in the font's colour. On a monochrome bitmap the
// glyphs are drawn without antialiasing and only white stays 1. The pen moves to the cell's
// top-right corner.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!HaveGuiApp()) return;
  const TSize ext = TextExtent(text);
  const int right = SaturateInt(std::int64_t{x} + ext.cx), bottom = SaturateInt(std::int64_t{y} + ext.cy);
  FPenPos = TPoint{right, y};
  HDC dc = Handle();
  if (!dc || !dc->Bitmap || text.empty()) return;
  if (FBrush.Style() != bsClear) FillRect(TRect{x, y, right, bottom});
  const TRect64 clip = DeviceClip(*dc);
  const std::int64_t dx = std::int64_t{x} + dc->State.Origin.X, dy = std::int64_t{y} + dc->State.Origin.Y;
  // Glyphs may reach a little beyond the cell (italics, overhangs): allow a margin of one cell height.
  const std::int64_t margin = ext.cy;
  if (Intersect64(TRect64{dx - margin, dy - margin, dx + ext.cx + margin, dy + ext.cy + margin}, clip).IsEmpty()) return;

  TBitmap& bmp = *dc->Bitmap;
  const bool mono = bmp.Monochrome();
  if (!mono) {
    TTextEntry& entry = Lookup(FFont, text);
    const QImage& coverage = CoverageOf(entry, FFont);
    BlendCoverage(bmp, coverage, entry.Inked, dx - entry.Margin, dy - entry.Margin, clip, ColorToRGB(FFont.Color()));
    return;
  }
  const QFont font = ToQFont(FFont, !mono);
  const QString str = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QRect qclip(static_cast<int>(clip.Left), static_cast<int>(clip.Top), static_cast<int>(clip.Right - clip.Left),
                    static_cast<int>(clip.Bottom - clip.Top));
  // Paints onto an image whose pixel (0, 0) is device pixel `topLeft`.
  auto paint = [&](QImage& image, QPoint topLeft) {
    QPainter p(&image);
    p.translate(-topLeft);
    p.setClipRect(qclip);
    p.setFont(font);
    p.setPen(ToQColor(FFont.Color()));
    p.setRenderHint(QPainter::TextAntialiasing, !mono);
    p.drawText(QPointF(static_cast<double>(dx), static_cast<double>(dy + QFontMetrics(font).ascent())), str);
  };

  // Monochrome: draw on a 24-bit copy of the clip area and bring the result back.
  QImage image(qclip.size(), QImage::Format_BGR888);
  for (int j = 0; j < qclip.height(); ++j)
    for (int i = 0; i < qclip.width(); ++i)
      image.setPixel(i, j, bmp.GetPixelRGB(qclip.left() + i, qclip.top() + j) == clWhite ? 0xFFFFFFFFu : 0xFF000000u);
  paint(image, qclip.topLeft());
  for (int j = 0; j < qclip.height(); ++j)
    for (int i = 0; i < qclip.width(); ++i) {
      const QRgb c = image.pixel(i, j);
      bmp.SetPixelRGB(qclip.left() + i, qclip.top() + j, RGB(qRed(c), qGreen(c), qBlue(c)));
    }
}
