// The glass button's content: the drop-down arrow, the image and the caption, each over a soft
// shadow made from a black-on-white mask that is blurred and blended toward the shadow colour.
#include <QvControls/qvGlassButton.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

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

// What a mask is drawn from, as bytes: each value appended as it lies in memory, a text with its
// length first. Two masks with the same key have the same pixels. The bytes are built in this
// thread's buffer for the arrow's mask or the content's, which keeps its room from paint to paint.
class TMaskKey {
 public:
  explicit TMaskKey(bool AArrow) : FBytes(Buffer(AArrow)) { FBytes.clear(); }
  TMaskKey(const TMaskKey&) = delete;
  TMaskKey& operator=(const TMaskKey&) = delete;

  template <typename T>
  TMaskKey& operator<<(const T& AValue) {
    static_assert(std::is_trivially_copyable_v<T>);
    FBytes.append(reinterpret_cast<const char*>(&AValue), sizeof AValue);
    return *this;
  }
  TMaskKey& Text(const std::string& AText) {
    *this << AText.size();
    FBytes += AText;
    return *this;
  }
  const std::string& Bytes() const { return FBytes; }

 private:
  static std::string& Buffer(bool AArrow) {
    thread_local std::string arrow, content;
    return AArrow ? arrow : content;
  }
  std::string& FBytes;
};

}  // namespace

// A thread's slots of kept masks, the one painted last first. Slots are made as buttons first
// paint, up to kMaxKeptShadows, and live as long as the thread.
struct TKeptShadows {
  std::vector<std::unique_ptr<TGlassShadowSlot>> Slots;
  TGlassShadowSlot* First = nullptr;
  TGlassShadowSlot* Last = nullptr;

  void Unlink(TGlassShadowSlot& s) {
    (s.FPrev ? s.FPrev->FNext : First) = s.FNext;
    (s.FNext ? s.FNext->FPrev : Last) = s.FPrev;
    s.FPrev = s.FNext = nullptr;
  }
  void PushFront(TGlassShadowSlot& s) {
    s.FNext = First;
    s.FPrev = nullptr;
    (First ? First->FPrev : Last) = &s;
    First = &s;
  }
  void PushBack(TGlassShadowSlot& s) {
    s.FPrev = Last;
    s.FNext = nullptr;
    (Last ? Last->FNext : First) = &s;
    Last = &s;
  }
  // A slot for a button that has none here: a new one while there are fewer than
  // kMaxKeptShadows, else the one painted longest ago, taken from its button. No mask in it is
  // made, but its bitmaps keep their memory for the masks drawn next.
  TGlassShadowSlot& Take() {
    TGlassShadowSlot* s;
    if (Slots.size() < static_cast<std::size_t>(kMaxKeptShadows)) {
      s = Slots.emplace_back(std::make_unique<TGlassShadowSlot>()).get();
      s->FList = this;
    } else {
      s = Last;
      Unlink(*s);
      if (s->FOwner) s->FOwner->FSlot = nullptr;
    }
    s->Disown();
    PushFront(*s);
    return *s;
  }
  ~TKeptShadows() {
    for (const auto& s : Slots)
      if (s->FOwner) s->FOwner->FSlot = nullptr;
  }
};

namespace {

TKeptShadows& ThreadKeptShadows() {
  thread_local TKeptShadows kept;
  return kept;
}

}  // namespace

// The slot is the first to be taken again, its masks let go.
TGlassShadows::~TGlassShadows() {
  if (!FSlot) return;
  TGlassShadowSlot& s = *FSlot;
  s.Disown();
  s.Content.SetSize(0, 0);
  s.Arrow.SetSize(0, 0);
  s.FList->Unlink(s);
  s.FList->PushBack(s);
}

TGlassShadowSlot& TGlassShadows::Touch() {
  TKeptShadows& kept = ThreadKeptShadows();
  if (FSlot && FSlot->FList == &kept) {
    if (kept.First != FSlot) {
      kept.Unlink(*FSlot);
      kept.PushFront(*FSlot);
    }
    return *FSlot;
  }
  // A slot of another thread's is left to that thread, with no mask made.
  if (FSlot) FSlot->Disown();
  TGlassShadowSlot& s = kept.Take();
  s.FOwner = this;
  FSlot = &s;
  return s;
}

namespace {

// The mask a paint draws on: the button's kept one, or this thread's for this paint only. It is
// to be drawn again unless the kept one was drawn from the same key; a mask about to be drawn
// again loses its key first, so one left half drawn (no memory) is never taken as it is. AGrey:
// a kept mask taken as it is was grey when it was drawn.
TBitmap& MaskToUse(TGlassShadows* AShadows, bool AArrow, const std::string& AKey, int w, int h, bool& ADraw,
                   bool& AGrey) {
  AGrey = false;
  if (!AShadows) {
    ADraw = true;
    return AArrow ? ArrowMask() : ContentMask();
  }
  TGlassShadowSlot& slot = AShadows->Touch();
  TBitmap& mask = AArrow ? slot.Arrow : slot.Content;
  std::string& kept = AArrow ? slot.ArrowKey : slot.ContentKey;
  ADraw = kept.empty() || kept != AKey || mask.Width() != w || mask.Height() != h;
  if (ADraw) kept.clear();
  else AGrey = AArrow ? slot.ArrowGrey : slot.ContentGrey;
  return mask;
}

// A mask just drawn is kept with its key and whether it is grey, which lets the blend take its
// bytes as the weights; a mask for this paint only is looked at for this paint.
bool KeepKey(TGlassShadows* AShadows, bool AArrow, const std::string& AKey, TBitmap& AMask) {
  const bool grey = GreyBitmap(&AMask);
  if (AShadows) {
    TGlassShadowSlot& slot = AShadows->Touch();
    (AArrow ? slot.ArrowKey : slot.ContentKey) = AKey;
    (AArrow ? slot.ArrowGrey : slot.ContentGrey) = grey;
  }
  return grey;
}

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
    TMaskKey key(true);
    key << rows.Count << (arrow.Y + s - rows.First) << s << AState.BlurLevel;
    bool draw = true, grey = false;
    TBitmap& mask = MaskToUse(AState.Shadows, true, key.Bytes(), kArrowMaskWidth, rows.Count, draw, grey);
    if (draw) {
      PrepareMask(mask, kArrowMaskWidth, rows.Count);
      DrawArrowGlyph(mask.Canvas(), kArrowMaskGlyphX + s, arrow.Y + s - rows.First);
      BlurBitmap(&mask, AState.BlurLevel, kShadowBlurPasses);
      grey = KeepKey(AState.Shadows, true, key.Bytes(), mask);
    }
    const int x = W - kArrowMaskWidth + o;
    BlendMaskIn(&AFace, &mask, x, o + rows.First, TRect{x, o, x + kArrowMaskWidth, o + maskHeight},
                AState.GlowColor, grey);
  }
  TCanvas& c = AFace.Canvas();
  c.Pen().SetColor(c.Font().Color());
  DrawArrowGlyph(c, arrow.X + o, arrow.Y + o);
}

void DrawGlassContent(TBitmap& AFace, const TGlassFaceState& AState, bool APressed, bool AWithArrow) {
  const int unit = std::max(AState.Scale, 1);
  const int o = APressed ? unit : 0;
  TCustomImageList* const images = AState.Images;
  const std::string& caption = AState.Caption;
  const TPoint arrow = AState.ArrowPos, glyph = AState.GlyphPos, text = AState.TextPos;
  const int maskWidth = AFace.Width() - 2 * unit, maskHeight = AFace.Height() - 2 * unit;
  if (AState.ShadowStyle != ssNone && MaskFits(maskWidth, maskHeight)) {
    const int s = AState.ShadowStyle == ssDrop ? unit : 0;
    // An index beyond the list draws no image (and would find the kept silhouette of another).
    const bool listImage = images && AState.ImageIndex >= 0 && AState.ImageIndex < images->Count();
    const TCoverageImage* coverage = images ? nullptr : AState.Coverage;
    TMaskKey key(false);
    key << maskWidth << maskHeight << s << AState.BlurLevel << text << AState.Underline << AWithArrow;
    key.Text(caption);
    if (AState.Font) key.Text(AState.Font->Name()).Text(AState.Font->Features()) << AState.Font->Height() << AState.Font->Style();
    if (AWithArrow) key << arrow;
    if (listImage) key << images << images->Generation() << AState.ImageIndex << glyph;
    if (coverage) key << coverage->Key << coverage->Width << coverage->Height << glyph;
    bool draw = true, grey = false;
    TBitmap& mask = MaskToUse(AState.Shadows, false, key.Bytes(), maskWidth, maskHeight, draw, grey);
    if (draw) {
      PrepareMask(mask, maskWidth, maskHeight);
      TCanvas& m = mask.Canvas();
      if (coverage) MaskCoverage(&mask, *coverage, glyph.X + s, glyph.Y + s);
      if (listImage) {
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
      grey = KeepKey(AState.Shadows, false, key.Bytes(), mask);
    }
    BlendMask(&AFace, &mask, o, o, AState.GlowColor, grey);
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
