// TPanel: its colour, a bevel frame and a centred caption.
#include <QvControls/extctrls.h>

#include <algorithm>

namespace qv {

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                  csReplicatable);
  FColor = clBtnFace;
  SetBounds(0, 0, 185, 41);
}

void TPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: {
      if (HDC dc = Message.WParam ? reinterpret_cast<HDC>(Message.WParam) : nullptr) {
        TCanvas c;
        c.SetHandle(dc);
        c.Brush().SetColor(Color());
        c.FillRect(ClientRect());
        c.SetHandle(nullptr);
      }
      Message.Result = 1;
      return;
    }
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case CM_B032:
      Message.Result = 1;
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

namespace {

// One ring per pixel of Width, from the outside in: top and left in TopColor, bottom and right
// in BottomColor (which also takes the top-right and bottom-left corners). Shrinks R past it.
void Frame3D(TCanvas& c, TRect& r, TColor TopColor, TColor BottomColor, int Width) {
  for (int i = 0; i < Width && !r.IsEmpty(); ++i) {
    const int l = r.Left, t = r.Top, rt = r.Right - 1, b = r.Bottom - 1;
    c.Pen().SetColor(TopColor);
    c.Polyline({TPoint{l, b}, TPoint{l, t}, TPoint{rt, t}});
    c.Pen().SetColor(BottomColor);
    c.Polyline({TPoint{rt, t}, TPoint{rt, b}, TPoint{l - 1, b}});
    InflateRect(r, -1, -1);
  }
}

void Bevel(TCanvas& c, TRect& r, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  if (cut == bvSpace) {
    InflateRect(r, -width, -width);
    return;
  }
  const bool raised = cut == bvRaised;
  Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, width);
}

}  // namespace

void TPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(r);
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  Bevel(c, r, FBevelOuter, FBevelWidth);
  InflateRect(r, -FBorderWidth, -FBorderWidth);
  Bevel(c, r, FBevelInner, FBevelWidth);
  if (!Caption().empty()) {
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsClear);
    const TSize ext = c.TextExtent(Caption());
    c.TextOut((ClientWidth() - ext.cx) / 2, (ClientHeight() - ext.cy) / 2, Caption());
  }
}

}  // namespace qv
