// TFont, and text on a canvas: measured and drawn by the host (QvControls/host.h).
#include <QvControls/graphics.h>

#include <QvControls/host.h>

#include "dc_p.h"

namespace qv {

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
  FFeatures = other.FFeatures;
}

bool TFont::SameAs(const TFont& other) const {
  return FName == other.FName && FHeight == other.FHeight && FColor == other.FColor && FStyle == other.FStyle &&
         FCharset == other.FCharset && FFeatures == other.FFeatures;
}

TSize TCanvas::TextExtent(const std::string& text) {
  THost* host = Host();
  if (!host || !host->TextAvailable()) return TSize{};
  return host->TextExtent(FFont, text);
}

// The text cell's top-left corner is (x, y) and its baseline y + ascent. A solid brush fills
// the cell first; the glyphs are antialiased in the font's colour. On a monochrome bitmap the
// glyphs are drawn without antialiasing and only white stays 1. The pen moves to the cell's
// top-right corner.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  THost* host = Host();
  if (!host || !host->TextAvailable()) return;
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

  host->DrawText(*dc->Bitmap, FFont, text, dx, dy,
                 TRect{static_cast<int>(clip.Left), static_cast<int>(clip.Top), static_cast<int>(clip.Right),
                       static_cast<int>(clip.Bottom)});
}

}  // namespace qv
