// The gradient panel: the vertical two-colour gradient with its boosted lower half, averaged
// with a horizontal ramp (the kernels in filters/qvGradientKernels.cpp), then the bottom line
// and the frame.
#include <QvControls/qvVistaPanel.h>

#include "pixel_blocks_p.h"
#include "prefetch_p.h"
#include "qvGradientKernels_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

using detail::AverageRows;
using detail::Ramp;
using detail::Scratch;
using detail::TChannels;
using detail::TRows;

TChannels Split(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// What a gradient's tables are made of: its size and its four colours' channels.
struct TGradientKey {
  int W = 0, H = 0;
  TChannels k1{}, k2{}, k3{}, k4{};
  bool Center = false;
  friend bool operator==(const TGradientKey& a, const TGradientKey& b) {
    const auto same = [](const TChannels& x, const TChannels& y) { return x.r == y.r && x.g == y.g && x.b == y.b; };
    return a.W == b.W && a.H == b.H && same(a.k1, b.k1) && same(a.k2, b.k2) && same(a.k3, b.k3) &&
           same(a.k4, b.k4) && a.Center == b.Center;
  }
};

// The gradient's tables for columns AX .. AX + w - 1 and rows AY .. AY + h - 1, as bytes B, G, R
// per entry: AColumns the horizontal ramp's colour of each column, ARows the vertical colour of
// each row. The ramps step exactly from any entry on (Ramp), so a part's tables are the same
// entries as the whole gradient's.
void GradientTables(const TGradientKey& k, int AX, int w, int AY, int h, std::uint8_t* AColumns, std::uint8_t* ARows) {
  const int W = k.W, H = k.H;
  const bool Center = k.Center;
  // Horizontal ramp over L columns: the full width, or with Center half of it (the middle
  // column of an odd width counted in) mirrored onto the right half: column x takes the ramp's
  // entry min(x, W - 1 - x) then. Without Center the part's columns are AX .. AX + w - 1; with
  // it the entries the part needs lie in [xlo, xhi], column(i) rising and then falling along the
  // part, so that its least value is at one of the part's ends.
  const int L = Center ? W / 2 + W % 2 : W;
  const int last = W - 1;
  auto column = [&](int i) { return Center ? std::min(AX + i, last - (AX + i)) : AX + i; };
  if (!Center) {
    Ramp(k.k3, k.k4, L, AX, w, AColumns);
  } else {
    int xlo = std::min(column(0), column(w - 1)), xhi = xlo;
    for (int i = 0; i < w; ++i) xhi = std::max(xhi, column(i));
    const int span = xhi - xlo + 1;
    // The ramp's entries xlo .. xhi, in scratch memory.
    std::uint8_t* const table = Scratch<std::uint8_t, struct TGradientScratch>(3 * static_cast<std::size_t>(span));
    Ramp(k.k3, k.k4, L, xlo, span, table);
    for (int i = 0; i < w; ++i) {
      const std::uint8_t* t = table + 3 * static_cast<std::ptrdiff_t>(column(i) - xlo);
      AColumns[3 * i] = t[0], AColumns[3 * i + 1] = t[1], AColumns[3 * i + 2] = t[2];
    }
  }

  // Vertical table: the upper half runs from c1 toward c2; the lower half from the boost colour
  // (c1 pushed 3.5 times the distance to c2 beyond c1, clamped) toward c2, divided by the whole
  // height, so the first lower row lies about halfway and the shade breaks at the middle.
  const TChannels k1 = k.k1, k2 = k.k2;
  auto boost = [](int x1, int x2) { return std::clamp(x1 + (7 * (x2 - x1)) / 2, 0, 255); };
  TChannels kb{boost(k1.r, k2.r), boost(k1.g, k2.g), boost(k1.b, k2.b)};
  if (k1.r < k2.r) kb = k2;  // only the red channels decide
  const int half = H / 2;
  const int upper = std::clamp(half - AY, 0, h);  // the part's rows above the middle
  Ramp(k1, k2, half, AY, upper, ARows);
  Ramp(kb, k2, H, AY + upper, h - upper, ARows + 3 * static_cast<std::ptrdiff_t>(upper));
}

// The tables of the whole gradient, kept for the kKeptGradients gradients a thread painted last
// while they take at most kMaxKeptTableEntries entries: a glass button that paints its parent's
// background asks for its part of the same gradient on every paint, and a form's panels paint
// before their buttons.
constexpr int kKeptGradients = 4;
constexpr int kMaxKeptTableEntries = 4096;

struct TKeptGradient {
  TGradientKey Key;
  std::vector<std::uint8_t> Columns, Rows;
};

// The kept tables of the gradient k, made when they are not kept yet; nullptr when they would
// take more than kMaxKeptTableEntries.
const TKeptGradient* KeptGradient(const TGradientKey& k) {
  if (static_cast<std::int64_t>(k.W) + k.H > kMaxKeptTableEntries) return nullptr;
  thread_local std::vector<TKeptGradient> kept;  // the one used last first
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i].Key == k) {
      std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return &kept.front();
    }
  TKeptGradient made;
  made.Columns.resize(3 * static_cast<std::size_t>(k.W));
  made.Rows.resize(3 * static_cast<std::size_t>(k.H));
  GradientTables(k, 0, k.W, 0, k.H, made.Columns.data(), made.Rows.data());
  made.Key = k;
  if (kept.size() == kKeptGradients) kept.pop_back();
  kept.insert(kept.begin(), std::move(made));
  return &kept.front();
}

// Pixels (AX + i, AY + j) of the AWidth x AHeight gradient into the area's pixel (i, j), for the
// whole area, which lies inside the gradient. Every pixel depends only on its own row and
// column, so a part comes out exactly as it is in the whole. With ABottomLine the gradient's row
// AHeight - 2, where the area has it, takes ABottomColor instead (the panel's bottom line).
void PaintGlassGradientPart(const TRows& AArea, int AWidth, int AHeight, int AX, int AY, TColor c1, TColor c2,
                            TColor c3, TColor c4, bool Center, bool ABottomLine = false,
                            TColor ABottomColor = clBlack) {
  const int W = AWidth;
  const int H = AHeight;
  const int w = AArea.Width, h = AArea.Height;
  if (W < 1 || H < 2 || w < 1 || h < 1) return;
  const TGradientKey key{W, H, Split(c1), Split(c2), Split(c3), Split(c4), Center};

  // The tables of the part's columns and rows: slices of the kept whole ones, or made for the
  // part alone in scratch memory.
  const std::uint8_t* ramp;
  const std::uint8_t* vertical;
  if (const TKeptGradient* kept = KeptGradient(key)) {
    ramp = kept->Columns.data() + 3 * static_cast<std::ptrdiff_t>(AX);
    vertical = kept->Rows.data() + 3 * static_cast<std::ptrdiff_t>(AY);
  } else {
    std::uint8_t* const part =
        Scratch<std::uint8_t, struct TGradientPartScratch>(3 * (static_cast<std::size_t>(w) + static_cast<std::size_t>(h)));
    GradientTables(key, AX, w, AY, h, part, part + 3 * static_cast<std::ptrdiff_t>(w));
    ramp = part;
    vertical = part + 3 * static_cast<std::ptrdiff_t>(w);
  }

  const int skip = ABottomLine ? H - 2 - AY : -1;
  AverageRows(AArea, ramp, vertical, skip);
  if (skip >= 0 && skip < h) {
    const TColor bottom = ColorToRGB(ABottomColor);
    const TRGB24 line = ToRGB24(bottom);
    std::uint8_t* const p = AArea.Base + static_cast<std::ptrdiff_t>(skip) * AArea.Step;
    for (int i = 0; i < w; ++i) StoreRGB24(p + 3 * i, line);
  }
}

}  // namespace

void PaintGlassGradient(TBitmap& ABitmap, TColor c1, TColor c2, TColor c3, TColor c4, bool Center) {
  const int w = ABitmap.Width(), h = ABitmap.Height();
  if (w < 1 || h < 2 || ABitmap.Monochrome()) return;
  const TRows area{ABitmap.ScanLine(0), ABitmap.ScanLine(1) - ABitmap.ScanLine(0), w, h};
  PaintGlassGradientPart(area, w, h, 0, 0, c1, c2, c3, c4, Center);
}

TqvVistaPanel::TqvVistaPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque | csReplicatable | csNeedsBorderPaint);
}

TqvVistaPanel::~TqvVistaPanel() = default;

void TqvVistaPanel::PaintSoon() const { detail::PrefetchBytes(this, sizeof(TqvVistaPanel)); }

void TqvVistaPanel::SetBorderStyle(TBorderStyle v) {
  if (v == FBorderStyle) return;
  FBorderStyle = v;
  RecreateWnd();
}

void TqvVistaPanel::SetCtl3D(bool v) {
  if (v == FCtl3D) return;
  FCtl3D = v;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TqvVistaPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  static constexpr std::uint32_t kBorderStyles[] = {0, WS_BORDER};
  Params.Style |= kBorderStyles[FBorderStyle == bsSingle ? 1 : 0];
  // With new-style controls (every current system) a 3D single border becomes the sunken edge.
  if (FCtl3D && FBorderStyle == bsSingle) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TqvVistaPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:  // the paint covers everything; nothing to erase
      Message.Result = 1;
      return;
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case WM_WINDOWPOSCHANGED:
      RepaintOnWindowPosChanged(Message);
      return;
    case CM_CTL3DCHANGED:
      if (FBorderStyle == bsSingle) RecreateWnd();
      TCustomControl::Dispatch(Message);
      return;
    case CM_B032:
      Message.Result = 1;
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// A move or resize repaints; the base raises OnResize once per change of size.
void TqvVistaPanel::Resize() {
  Invalidate();
  TCustomControl::Resize();
}

void TqvVistaPanel::PaintWindow(HDC DC) {
  TCanvasAttach attach(Canvas(), DC);
  GlassGradient(Canvas(), ClientWidth(), ClientHeight(), FColor1, FColor2, FColor3, FColor4, FCenter);
  Canvas().Pen().SetColor(FColorBorder);
  Canvas().Brush().SetStyle(bsClear);
  Canvas().Rectangle(ClientRect());
}

void TqvVistaPanel::GlassGradient(TCanvas& ACanvas, int AWidth, int AHeight, TColor c1, TColor c2,
                                  TColor c3, TColor c4, bool Center) {
  if (AWidth < 1 || AHeight < 2) return;
  // Only the part that the canvas can show is built: a glass button that paints its parent's
  // background clips the canvas to its own face.
  TRect part;
  if (!IntersectRect(part, ACanvas.ClipRect(), TRect{0, 0, AWidth, AHeight})) return;
  HDC dc = ACanvas.Handle();
  TBitmap* target = DCBitmap(dc);
  TPoint org;
  if (target && !target->Monochrome() && GetViewportOrgEx(dc, &org)) {
    // A colour target: the part straight into its rows. The clip lies on the target, so the part
    // at the viewport origin does too; these are the pixels a copy of the part, built in a bitmap
    // of its own with the bottom line drawn across it, would give.
    const std::int64_t left = std::int64_t{part.Left} + org.X, top = std::int64_t{part.Top} + org.Y;
    std::uint8_t* const row0 = target->ScanLine(static_cast<int>(top));
    const std::ptrdiff_t step = part.Height() >= 2 ? target->ScanLine(static_cast<int>(top) + 1) - row0 : 0;
    const TRows area{row0 + 3 * static_cast<std::ptrdiff_t>(left), step, part.Width(), part.Height()};
    PaintGlassGradientPart(area, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center, FBottomLine,
                           FBottomColor);
    return;
  }
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(part.Width(), part.Height());
  const TRows area{bmp.ScanLine(0), part.Height() >= 2 ? bmp.ScanLine(1) - bmp.ScanLine(0) : 0, part.Width(),
                        part.Height()};
  PaintGlassGradientPart(area, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center);
  if (FBottomLine) {
    bmp.Canvas().Pen().SetColor(FBottomColor);
    bmp.Canvas().MoveTo(-part.Left, AHeight - 2 - part.Top);
    bmp.Canvas().LineTo(AWidth - part.Left, AHeight - 2 - part.Top);
  }
  ACanvas.Draw(part.Left, part.Top, &bmp);
}

}  // namespace qv
