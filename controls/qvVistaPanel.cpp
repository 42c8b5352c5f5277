// The gradient panel: the vertical two-colour gradient with its boosted lower half, averaged
// with a horizontal ramp, then the bottom line and the frame.
#include "qvVistaPanel.h"

#include "qvCanvasGuard.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct TRGB {
  std::uint8_t b, g, r;
};
static_assert(sizeof(TRGB) == 3);

struct TChannels {
  int r, g, b;
};

TChannels Split(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// A step between two channels; C++ division truncates toward zero, which is what the ramps need.
int Lerp(int from, int to, int num, int den) { return from + ((to - from) * num) / den; }

// Pixels (AX + i, AY + j) of the AWidth x AHeight gradient into ABitmap's pixel (i, j), for the
// whole of ABitmap, which lies inside the gradient. Every pixel depends only on its own row and
// column, so a part comes out exactly as it is in the whole.
void PaintGlassGradientPart(TBitmap& ABitmap, int AWidth, int AHeight, int AX, int AY, TColor c1, TColor c2,
                            TColor c3, TColor c4, bool Center) {
  const int W = AWidth;
  const int H = AHeight;
  const int w = ABitmap.Width(), h = ABitmap.Height();
  if (W < 1 || H < 2 || w < 1 || h < 1 || ABitmap.Monochrome()) return;

  // Vertical table: the upper half runs from c1 toward c2; the lower half from the boost colour
  // (c1 pushed 3.5 times the distance to c2 beyond c1, clamped) toward c2, divided by the whole
  // height, so the first lower row lies about halfway and the shade breaks at the middle.
  const TChannels k1 = Split(c1), k2 = Split(c2);
  auto boost = [](int x1, int x2) { return std::clamp(x1 + (7 * (x2 - x1)) / 2, 0, 255); };
  TChannels kb{boost(k1.r, k2.r), boost(k1.g, k2.g), boost(k1.b, k2.b)};
  if (k1.r < k2.r) kb = k2;  // only the red channels decide
  const int half = H / 2;
  auto vertical = [&](int y) -> TRGB {
    if (y < half)
      return {static_cast<std::uint8_t>(Lerp(k1.b, k2.b, y, half)), static_cast<std::uint8_t>(Lerp(k1.g, k2.g, y, half)),
              static_cast<std::uint8_t>(Lerp(k1.r, k2.r, y, half))};
    return {static_cast<std::uint8_t>(Lerp(kb.b, k2.b, y, H)), static_cast<std::uint8_t>(Lerp(kb.g, k2.g, y, H)),
            static_cast<std::uint8_t>(Lerp(kb.r, k2.r, y, H))};
  };

  // Horizontal ramp over L columns: the full width, or with Center half of it (the middle
  // column of an odd width counted in) mirrored onto the right half: column x takes the ramp's
  // entry min(x, W - 1 - x) then.
  const TChannels k3 = Split(c3), k4 = Split(c4);
  const int L = Center ? W / 2 + W % 2 : W;
  const int last = W - 1;
  std::vector<TRGB> ramp(static_cast<std::size_t>(w));
  for (int i = 0; i < w; ++i) {
    const int x = Center ? std::min(AX + i, last - (AX + i)) : AX + i;
    ramp[i] = {static_cast<std::uint8_t>(Lerp(k3.b, k4.b, x, L)), static_cast<std::uint8_t>(Lerp(k3.g, k4.g, x, L)),
               static_cast<std::uint8_t>(Lerp(k3.r, k4.r, x, L))};
  }

  for (int j = 0; j < h; ++j) {
    std::uint8_t* p = ABitmap.ScanLine(j);
    const TRGB v = vertical(AY + j);
    for (int i = 0; i < w; ++i, p += 3) {
      // (h + v) div 2: the integer part of the average of the two gradients
      p[0] = static_cast<std::uint8_t>((ramp[i].b + v.b) >> 1);
      p[1] = static_cast<std::uint8_t>((ramp[i].g + v.g) >> 1);
      p[2] = static_cast<std::uint8_t>((ramp[i].r + v.r) >> 1);
    }
  }
}

}  // namespace

void PaintGlassGradient(TBitmap& ABitmap, TColor c1, TColor c2, TColor c3, TColor c4, bool Center) {
  PaintGlassGradientPart(ABitmap, ABitmap.Width(), ABitmap.Height(), 0, 0, c1, c2, c3, c4, Center);
}

TqvVistaPanel::TqvVistaPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque | csReplicatable | csNeedsBorderPaint);
}

TqvVistaPanel::~TqvVistaPanel() = default;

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
      Invalidate();
      TCustomControl::Dispatch(Message);
      if (!HasState(csLoading)) Resize();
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
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(part.Width(), part.Height());
  PaintGlassGradientPart(bmp, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center);
  if (FBottomLine) {
    bmp.Canvas().Pen().SetColor(FBottomColor);
    bmp.Canvas().MoveTo(-part.Left, AHeight - 2 - part.Top);
    bmp.Canvas().LineTo(AWidth - part.Left, AHeight - 2 - part.Top);
  }
  ACanvas.Draw(part.Left, part.Top, &bmp);
}
