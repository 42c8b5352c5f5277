// TqvVistaPanel: a container that paints a four-colour gradient with a sharp break at the
// middle row, an optional bottom line and a one-pixel frame.
#pragma once

#include <QvControls/export.h>

#include <QvControls/controls.h>
#include <QvControls/extctrls.h>

namespace qv {

class QV_EXPORT TqvVistaPanel : public TCustomControl {
 public:
  explicit TqvVistaPanel(TComponent* AOwner);
  ~TqvVistaPanel() override;
  const char* ClassName() const override { return "TqvVistaPanel"; }
  void PaintSoon() const override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  bool BottomLine() const { return FBottomLine; }
  void SetBottomLine(bool v) { FBottomLine = v; Invalidate(); }
  bool Center() const { return FCenter; }
  void SetCenter(bool v) { FCenter = v; Invalidate(); }
  TColor BottomColor() const { return FBottomColor; }
  void SetBottomColor(TColor v) { FBottomColor = v; Invalidate(); }
  TColor Color1() const { return FColor1; }
  void SetColor1(TColor v) { FColor1 = v; Invalidate(); }
  TColor Color2() const { return FColor2; }
  void SetColor2(TColor v) { FColor2 = v; Invalidate(); }
  TColor Color3() const { return FColor3; }
  void SetColor3(TColor v) { FColor3 = v; Invalidate(); }
  TColor Color4() const { return FColor4; }
  void SetColor4(TColor v) { FColor4 = v; Invalidate(); }
  TColor ColorFrame() const { return FColorBorder; }
  void SetColorFrame(TColor v) { FColorBorder = v; Invalidate(); }
  // Kept as data: the panel's own look does not depend on them.
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool v) { FParentBackground = v; }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut v) { FBevelInner = v; }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut v) { FBevelOuter = v; }
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind v) { FBevelKind = v; }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int v) { FBevelWidth = v; }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int v) { FBorderWidth = v; }
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool v);

  // Builds the AWidth x AHeight gradient from the four colours and draws it at (0, 0) on
  // ACanvas, with the bottom line when BottomLine is set.
  void GlassGradient(TCanvas& ACanvas, int AWidth, int AHeight, TColor c1, TColor c2, TColor c3,
                     TColor c4, bool Center);

  // Assistive technology sees a grouping of its buttons (qvGlassAccessible.cpp).
  TAccessibleInfo AccessibleInfo() const override;

 protected:
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(HDC DC) override;
  void Resize() override;

 private:
  TBorderStyle FBorderStyle = bsNone;
  TColor FBottomColor = clBtnFace;
  bool FCenter = false;
  TColor FColor1 = clWhite;
  TColor FColor2 = clSilver;
  TColor FColor3 = clYellow;
  TColor FColor4 = clTeal;
  TColor FColorBorder = clGreen;
  bool FBottomLine = true;

  bool FParentBackground = true;
  bool FCtl3D = true;
  TBevelCut FBevelInner = bvRaised, FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  int FBevelWidth = 1, FBorderWidth = 0;
};

// The gradient alone, into a 24-bit bitmap already sized AWidth x AHeight (at least 1 x 2;
// smaller bitmaps are left as they are). The panel's GlassGradient and the tests use it.
QV_EXPORT void PaintGlassGradient(TBitmap& ABitmap, TColor c1, TColor c2, TColor c3, TColor c4, bool Center);

}  // namespace qv
