// The glass button's content: the drop-down arrow, the image and the caption, each over a soft
// shadow made from a black-on-white mask that is blurred and blended toward the shadow colour.
#include <QvControls/qvGlassButton.h>

#include <algorithm>

#include "qvGlassButton_p.h"

namespace qv {

namespace {

// The masks are kept between paints, one for the content and one for the arrow's own shadow, so
// that a paint fills a mask once (white) instead of a new bitmap's zeros and then white. Each
// thread that paints has its own.
TBitmap& ContentMask() {
  thread_local TBitmap mask;
  return mask;
}

TBitmap& ArrowMask() {
  thread_local TBitmap mask;
  return mask;
}

// The image's silhouette (1-bit), kept the same way: each paint sets every pixel of it again.
TBitmap& Silhouette() {
  thread_local TBitmap silhouette;
  silhouette.SetMonochrome(true);
  return silhouette;
}

// The mask at the given size, 24-bit and white, its canvas back to a new canvas's pen, brush and
// font but for a black pen: ready for the content's shapes.
TBitmap& PrepareMask(TBitmap& mask, int w, int h) {
  mask.SetPixelFormat(pf24bit);
  mask.SetSize(w, h);
  TCanvas& c = mask.Canvas();
  c.Pen() = TPen();
  c.Brush() = TBrush();
  c.Font() = TFont();
  c.Brush().SetColor(clWhite);
  WhiteMask(&mask);
  c.Pen().SetColor(clBlack);
  return mask;
}

// The blur needs a mask of at least one column and two rows.
bool MaskFits(int w, int h) { return w >= 1 && h >= 2; }

// Rows First .. First + Count - 1 of a mask.
struct TRowSpan {
  int First, Count;
};

// The rows of the arrow's mask (AMaskHeight rows, the glyph's origin on row AGlyphY) that the
// glyph's blurred shadow can reach: the glyph's rows widened by the blur's passes down, one row
// each at radius 1, within the mask. Every other row is white before the blur and stays white
// through it, and the blur of those rows alone gives their bytes in the whole mask: where the
// rows are cut short, their edge rows are white whenever a pass reads them, as the rows beyond
// would be. Other radii keep every row.
TRowSpan ArrowShadowRows(int AGlyphY, int AMaskHeight, int ARadius) {
  const TRowSpan all{0, AMaskHeight};
  if (ARadius != 1) return all;
  const int reach = kShadowBlurPasses + 1;
  const int first = std::max(AGlyphY + kArrowGlyphTop - reach, 0);
  const int end = std::min(AGlyphY + kArrowGlyphTop + kArrowGlyphRows + reach, AMaskHeight);
  return MaskFits(kArrowMaskWidth, end - first) ? TRowSpan{first, end - first} : all;
}

// The mnemonic's line in AColor, its rectangle ALine placed at (AX, AY); the brush as it was.
void FillUnderline(TCanvas& ACanvas, const TRect& ALine, int AX, int AY, TColor AColor) {
  if (ALine.Right <= ALine.Left || ALine.Bottom <= ALine.Top) return;
  const TBrush brush = ACanvas.Brush();
  ACanvas.Brush().SetColor(AColor);
  ACanvas.FillRect(TRect{AX + ALine.Left, AY + ALine.Top, AX + ALine.Right, AY + ALine.Bottom});
  ACanvas.Brush() = brush;
}

}  // namespace

void DrawArrowGlyph(TCanvas& ACanvas, int AX, int AY) {
  // A bar on row 2 and a solid triangle beneath it; the triangle's last line fills its inside.
  // One polyline draws the triangle's lines as LineTo would from (AX + 3, AY + 3) on; the bar's
  // LineTo then leaves the pen at its end.
  const TPoint triangle[] = {{AX + 3, AY + 3}, {AX + 7, AY + 3}, {AX + 5, AY + 5}, {AX + 3, AY + 3}, {AX + 6, AY + 5}};
  ACanvas.Polyline(triangle, 5);
  ACanvas.MoveTo(AX + 2, AY + 2);
  ACanvas.LineTo(AX + 9, AY + 2);
}

void DrawGlassArrow(TBitmap& AFace, const TGlassFaceState& AState, bool APressed) {
  const int o = APressed ? 1 : 0;
  const int W = AFace.Width();
  const int maskHeight = AState.Height - 2;
  const TPoint arrow = AState.ArrowPos;
  if (AState.ShadowStyle != ssNone && MaskFits(kArrowMaskWidth, maskHeight)) {
    // The drop shadow's glyph lies one pixel right and down of the glow's. The mask is built for
    // the rows its shadow can reach; the rest of the strip blends as white mask pixels.
    const int s = AState.ShadowStyle == ssDrop ? 1 : 0;
    const TRowSpan rows = ArrowShadowRows(arrow.Y + s, maskHeight, AState.BlurLevel);
    TBitmap& mask = PrepareMask(ArrowMask(), kArrowMaskWidth, rows.Count);
    DrawArrowGlyph(mask.Canvas(), kArrowMaskGlyphX + s, arrow.Y + s - rows.First);
    BlurBitmap(&mask, AState.BlurLevel, kShadowBlurPasses);
    const int x = W - kArrowMaskWidth + o;
    BlendMaskIn(&AFace, &mask, x, o + rows.First, TRect{x, o, x + kArrowMaskWidth, o + maskHeight},
                AState.GlowColor);
  }
  TCanvas& c = AFace.Canvas();
  c.Pen().SetColor(c.Font().Color());
  DrawArrowGlyph(c, arrow.X + o, arrow.Y + o);
}

void DrawGlassContent(TBitmap& AFace, const TGlassFaceState& AState, bool APressed, bool AWithArrow) {
  const int o = APressed ? 1 : 0;
  TCustomImageList* const images = AState.Images;
  const std::string& caption = AState.Caption;
  const TPoint arrow = AState.ArrowPos, glyph = AState.GlyphPos, text = AState.TextPos;
  const int maskWidth = AFace.Width() - 2, maskHeight = AFace.Height() - 2;
  if (AState.ShadowStyle != ssNone && MaskFits(maskWidth, maskHeight)) {
    const int s = AState.ShadowStyle == ssDrop ? 1 : 0;
    TBitmap& mask = PrepareMask(ContentMask(), maskWidth, maskHeight);
    TCanvas& m = mask.Canvas();
    // An index beyond the list draws no image (and would find the kept silhouette of another).
    if (!images && AState.Coverage) MaskCoverage(&mask, *AState.Coverage, glyph.X + s, glyph.Y + s);
    if (images && AState.ImageIndex >= 0 && AState.ImageIndex < images->Count()) {
      TBitmap& silhouette = Silhouette();
      images->GetBitmap(AState.ImageIndex, silhouette);
      HDC dc = m.Handle();
      SetTextColor(dc, clBlack);
      SetBkColor(dc, clWhite);
      BitBlt(dc, glyph.X + s, glyph.Y + s, silhouette.Width(), silhouette.Height(), silhouette.Canvas().Handle(), 0,
             0, SRCAND);
    }
    if (!caption.empty()) {
      if (AState.Font) m.Font().Assign(*AState.Font);
      m.Brush().SetStyle(bsClear);
      m.Font().SetColor(clBlack);
      m.TextOut(text.X + s, text.Y + s, caption);
      FillUnderline(m, AState.Underline, text.X + s, text.Y + s, clBlack);
    }
    if (AWithArrow) {
      m.Pen().SetColor(clBlack);
      DrawArrowGlyph(m, arrow.X + s, arrow.Y + s);
    }
    BlurBitmap(&mask, AState.BlurLevel, kShadowBlurPasses);
    BlendMask(&AFace, &mask, o, o, AState.GlowColor);
  }
  TCanvas& c = AFace.Canvas();
  if (images) images->Draw(c, glyph.X + o, glyph.Y + o, AState.ImageIndex, true);
  else if (AState.Coverage) BlendCoverage(&AFace, *AState.Coverage, glyph.X + o, glyph.Y + o);
  c.TextOut(text.X + o, text.Y + o, caption);
  if (!caption.empty()) FillUnderline(c, AState.Underline, text.X + o, text.Y + o, c.Font().Color());
  if (AWithArrow) {
    c.Pen().SetColor(c.Font().Color());
    DrawArrowGlyph(c, arrow.X + o, arrow.Y + o);
  }
}

}  // namespace qv
