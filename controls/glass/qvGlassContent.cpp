// The glass button's content: the drop-down arrow, the image and the caption, each over a soft
// shadow made from a black-on-white mask that is blurred and blended toward the shadow colour.
#include <QvControls/qvGlassButton.h>

namespace qv {

namespace {

// A white 24-bit mask of the given size with a black pen, ready for the content's shapes.
void PrepareMask(TBitmap& mask, int w, int h) {
  mask.SetPixelFormat(pf24bit);
  mask.SetSize(w, h);
  TCanvas& c = mask.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(c.ClipRect());
  c.Pen().SetColor(clBlack);
}

// The blur needs a mask of at least one column and two rows.
bool MaskFits(int w, int h) { return w >= 1 && h >= 2; }

}  // namespace

void DrawArrowGlyph(TCanvas& ACanvas, int AX, int AY) {
  // A bar on row 2 and a solid triangle beneath it; the fourth line fills the triangle's inside.
  ACanvas.MoveTo(AX + 3, AY + 3);
  ACanvas.LineTo(AX + 7, AY + 3);
  ACanvas.LineTo(AX + 5, AY + 5);
  ACanvas.LineTo(AX + 3, AY + 3);
  ACanvas.LineTo(AX + 6, AY + 5);
  ACanvas.MoveTo(AX + 2, AY + 2);
  ACanvas.LineTo(AX + 9, AY + 2);
}

void TqvGlassButton::DrawArrow(bool APressed) {
  const int o = APressed ? 1 : 0;
  const int W = FBmp->Width();
  const int maskHeight = ClientHeight() - 2;
  if (FShadowStyle != ssNone && MaskFits(kArrowMaskWidth, maskHeight)) {
    TBitmap mask;
    PrepareMask(mask, kArrowMaskWidth, maskHeight);
    if (FShadowStyle == ssGlow)
      DrawArrowGlyph(mask.Canvas(), kArrowMaskGlyphX, ArrowY);
    else
      DrawArrowGlyph(mask.Canvas(), kArrowMaskGlyphX + 1, ArrowY + 1);
    BlurBitmap(&mask, FBlurLevel, 3);
    BlendMask(FBmp, &mask, W - kArrowMaskWidth + o, o, GlowColor);
  }
  TCanvas& c = FBmp->Canvas();
  c.Pen().SetColor(c.Font().Color());
  DrawArrowGlyph(c, ArrowX + o, ArrowY + o);
}

void TqvGlassButton::DrawContent(bool APressed, bool AWithArrow) {
  const int o = APressed ? 1 : 0;
  const bool image = HasImage();
  const std::string& caption = Caption();
  const int maskWidth = FBmp->Width() - 2, maskHeight = FBmp->Height() - 2;
  if (FShadowStyle != ssNone && MaskFits(maskWidth, maskHeight)) {
    const int s = FShadowStyle == ssDrop ? 1 : 0;
    TBitmap mask;
    PrepareMask(mask, maskWidth, maskHeight);
    TCanvas& m = mask.Canvas();
    if (image) {
      TBitmap silhouette;
      silhouette.SetMonochrome(true);
      FImages->GetBitmap(FImageIndex, silhouette);
      HDC dc = m.Handle();
      SetTextColor(dc, clBlack);
      SetBkColor(dc, clWhite);
      BitBlt(dc, GlyphX + s, GlyphY + s, silhouette.Width(), silhouette.Height(), silhouette.Canvas().Handle(), 0,
             0, SRCAND);
    }
    if (!caption.empty()) {
      m.Font().Assign(*FFont);
      m.Brush().SetStyle(bsClear);
      m.Font().SetColor(clBlack);
      m.TextOut(TextX + s, TextY + s, caption);
    }
    if (AWithArrow) {
      m.Pen().SetColor(clBlack);
      DrawArrowGlyph(m, ArrowX + s, ArrowY + s);
    }
    BlurBitmap(&mask, FBlurLevel, 3);
    BlendMask(FBmp, &mask, o, o, GlowColor);
  }
  TCanvas& c = FBmp->Canvas();
  if (image) FImages->Draw(c, GlyphX + o, GlyphY + o, FImageIndex, true);
  c.TextOut(TextX + o, TextY + o, caption);
  if (AWithArrow) {
    c.Pen().SetColor(c.Font().Color());
    DrawArrowGlyph(c, ArrowX + o, ArrowY + o);
  }
}

}  // namespace qv
