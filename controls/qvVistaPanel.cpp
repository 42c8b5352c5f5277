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

}  // namespace

void PaintGlassGradient(TBitmap& ABitmap, TColor c1, TColor c2, TColor c3, TColor c4, bool Center) {
  const int W = ABitmap.Width();
  const int H = ABitmap.Height();
  if (W < 1 || H < 2 || ABitmap.Monochrome()) return;

  // Vertical table: the upper half runs from c1 toward c2; the lower half from the boost colour
  // (c1 pushed 3.5 times the distance to c2 beyond c1, clamped) toward c2, divided by the whole
  // height, so the first lower row lies about halfway and the shade breaks at the middle.
  const TChannels k1 = Split(c1), k2 = Split(c2);
  auto boost = [](int x1, int x2) { return std::clamp(x1 + (7 * (x2 - x1)) / 2, 0, 255); };
  TChannels kb{boost(k1.r, k2.r), boost(k1.g, k2.g), boost(k1.b, k2.b)};
  if (k1.r < k2.r) kb = k2;  // only the red channels decide

  std::vector<TRGB> T(static_cast<std::size_t>(H));
  const int half = H / 2;
  for (int y = 0; y < half; ++y)
    T[y] = {static_cast<std::uint8_t>(Lerp(k1.b, k2.b, y, half)),
            static_cast<std::uint8_t>(Lerp(k1.g, k2.g, y, half)),
            static_cast<std::uint8_t>(Lerp(k1.r, k2.r, y, half))};
  for (int y = half; y < H; ++y)
    T[y] = {static_cast<std::uint8_t>(Lerp(kb.b, k2.b, y, H)),
            static_cast<std::uint8_t>(Lerp(kb.g, k2.g, y, H)),
            static_cast<std::uint8_t>(Lerp(kb.r, k2.r, y, H))};

  // Horizontal ramp over L columns: the full width, or with Center half of it (the middle
  // column of an odd width counted in) mirrored onto the right half.
  const TChannels k3 = Split(c3), k4 = Split(c4);
  const int L = Center ? W / 2 + W % 2 : W;
  std::vector<TRGB> ramp(static_cast<std::size_t>(L));
  for (int x = 0; x < L; ++x)
    ramp[x] = {static_cast<std::uint8_t>(Lerp(k3.b, k4.b, x, L)),
               static_cast<std::uint8_t>(Lerp(k3.g, k4.g, x, L)),
               static_cast<std::uint8_t>(Lerp(k3.r, k4.r, x, L))};

  std::uint8_t* row0 = ABitmap.ScanLine(0);
  const std::ptrdiff_t step = ABitmap.ScanLine(1) - row0;
  const int last = W - 1;
  for (int y = 0; y < H; ++y) {
    std::uint8_t* row = row0 + step * y;
    const TRGB v = T[y];
    for (int x = 0; x < L; ++x) {
      std::uint8_t* p = row + 3 * x;
      // (h + v) div 2: the integer part of the average of the two gradients
      p[0] = static_cast<std::uint8_t>((ramp[x].b + v.b) >> 1);
      p[1] = static_cast<std::uint8_t>((ramp[x].g + v.g) >> 1);
      p[2] = static_cast<std::uint8_t>((ramp[x].r + v.r) >> 1);
      if (Center && x < last - x) std::copy(p, p + 3, row + 3 * (last - x));
    }
  }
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
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(AWidth, AHeight);
  if (bmp.Width() < 1 || bmp.Height() < 2) return;
  PaintGlassGradient(bmp, c1, c2, c3, c4, Center);
  if (FBottomLine) {
    bmp.Canvas().Pen().SetColor(FBottomColor);
    bmp.Canvas().MoveTo(0, AHeight - 2);
    bmp.Canvas().LineTo(AWidth, AHeight - 2);
  }
  ACanvas.Draw(0, 0, &bmp);
}
