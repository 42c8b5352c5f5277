// TFont and text: TFont is mapped to a QFont, TextExtent comes from QFontMetrics and TextOut
// paints with QPainter straight onto the context's bitmap.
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
class TExtentCache {
 public:
  bool Find(const TFont& font, const std::string& text, TSize& extent) {
    for (const TEntry& e : FEntries)
      if (e.Height == font.Height() && e.Style == font.Style() && e.Text == text && e.Name == font.Name()) {
        extent = e.Extent;
        return true;
      }
    return false;
  }

  void Add(const TFont& font, const std::string& text, TSize extent) {
    Watch();
    TEntry e{font.Name(), font.Height(), font.Style(), text, extent};
    if (FEntries.size() < kSize) FEntries.push_back(std::move(e));
    else FEntries[FNext] = std::move(e);
    FNext = (FNext + 1) % kSize;
  }

 private:
  static constexpr std::size_t kSize = 16;
  struct TEntry {
    std::string Name;
    int Height;
    TFontStyles Style;
    std::string Text;
    TSize Extent;
  };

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

  std::vector<TEntry> FEntries;
  std::size_t FNext = 0;
  QGuiApplication* FWatched = nullptr;
};

TExtentCache& ExtentCache() {
  static TExtentCache cache;
  return cache;
}

}  // namespace

int FontPixelSize(const TFont& font) { return HaveGuiApp() ? PixelSizeFor(font) : 0; }

TSize TCanvas::TextExtent(const std::string& text) {
  if (!HaveGuiApp()) return TSize{};
  TSize extent;
  if (ExtentCache().Find(FFont, text, extent)) return extent;
  const QFontMetrics fm(ToQFont(FFont, true));
  extent = TSize{fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                 fm.ascent() + fm.descent()};
  ExtentCache().Add(FFont, text, extent);
  return extent;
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

  if (!mono) {
    QImage image(bmp.ScanLine(0), bmp.Width(), bmp.Height(), bmp.BytesPerLine(), QImage::Format_BGR888);
    paint(image, QPoint(0, 0));
    return;
  }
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
