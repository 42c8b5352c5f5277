// A shown form with one flat-coloured panel and a glass button on it, for the tests of the
// button's layout, face and content; plus image lists and pixel helpers those tests share.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "automation.h"
#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include <QvControls/imglist.h>
#include <QvControls/qvGlassButton.h>

using namespace qv;

namespace glasstest {

constexpr TColor kGrey240 = RGB(240, 240, 240);

inline TColor Grey(int v) { return RGB(v, v, v); }

// An image list of Count images, each W x H, whose pixel (x, y) has the colour Paint gives, or
// is transparent where Paint returns clNone.
inline TImageList* MakeImageList(TComponent* Owner, int W, int H, int Count,
                                 const std::function<TColor(int x, int y)>& Paint) {
  auto* list = new TImageList(Owner);
  list->SetSize(W, H);
  for (int i = 0; i < Count; ++i) {
    TBitmap image;
    image.SetSize(W, H);
    std::vector<bool> transparent(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const TColor c = Paint(x, y);
        transparent[static_cast<std::size_t>(y * W + x)] = c == clNone;
        image.SetPixelRGB(x, y, c == clNone ? clBlack : c);
      }
    list->Add(image, transparent);
  }
  return list;
}

inline TImageList* MakeSolidList(TComponent* Owner, int W, int H, int Count, TColor C) {
  return MakeImageList(Owner, W, H, Count, [C](int, int) { return C; });
}

// A parent that paints a flat colour everywhere except at the pixels set in Spots.
class TSpotParent : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TColor Flat = kGrey240;
  std::vector<std::pair<TPoint, TColor>> Spots;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(Flat);
    Canvas().FillRect(ClientRect());
    for (const auto& [p, c] : Spots) Canvas().SetPixel(p.X, p.Y, c);
  }
};

// A form of 220 x 80 with a borderless panel of colour Background filling it, and a glass button
// of W x H at (Left, Top) on the panel: no caption, no shadow, no tab stop, the pointer elsewhere.
struct TGlassFixture {
  TForm* Form = nullptr;
  TPanel* Panel = nullptr;
  TqvGlassButton* Button = nullptr;
  int Left, Top;

  TGlassFixture(int W, int H, TColor Background = kGrey240, int ALeft = 10, int ATop = 6) : Left(ALeft), Top(ATop) {
    Form = new TForm(nullptr);
    Form->SetClientWidth(220);
    Form->SetClientHeight(80);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 220, 80);
    Panel->SetBevelOuter(bvNone);
    Panel->SetColor(Background);
    Panel->SetCaption("");
    Button = new TqvGlassButton(Form);
    Button->SetParent(Panel);
    Button->SetBounds(Left, Top, W, H);
    Button->SetCaption("");
    Button->SetShadowStyle(ssNone);
    ShowAndWait(*Form);
    MoveAway();
  }
  ~TGlassFixture() { delete Form; }
  TGlassFixture(const TGlassFixture&) = delete;
  TGlassFixture& operator=(const TGlassFixture&) = delete;

  // Mouse input in the button's client coordinates, through the form's window.
  void Mouse(TMouseAction A, int X, int Y) { SendMouse(*Form, A, mbLeft, Left + X, Top + Y); }
  void MoveAway() { SendMouse(*Form, TMouseAction::Move, mbLeft, 215, 75); }
  // Paints the button through WM_PAINT and returns its window surface.
  TBitmap& Paint() {
    Button->UpdateSurface(true);
    return Button->Surface();
  }
};

// Every pixel of a bitmap, row by row.
inline std::vector<TColor> PixelsOf(const TBitmap& B) {
  std::vector<TColor> px;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) px.push_back(B.GetPixelRGB(x, y));
  return px;
}

// The frame's colour from the four corner pixels of a face: the tree of floor averages, then
// the average with the frame colour.
inline TColor CornerTree(const TBitmap& B, TColor Frame) {
  const int W = B.Width(), H = B.Height();
  const TColor TL = B.GetPixelRGB(0, 0), TR = B.GetPixelRGB(W - 1, 0), BL = B.GetPixelRGB(0, H - 1),
               BR = B.GetPixelRGB(W - 1, H - 1);
  const TColor c = MixColors(MixColors(BL, TL, 50), MixColors(TL, TR, 50), 50);
  const TColor f = MixColors(MixColors(TR, BR, 50), MixColors(BL, BR, 50), 50);
  return MixColors(MixColors(c, f, 50), Frame, 50);
}

inline std::string Hex(TColor c) {
  char s[16];
  std::snprintf(s, sizeof s, "%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
  return s;
}

}  // namespace glasstest
