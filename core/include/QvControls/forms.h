// Forms: a top-level window with caption, client size, colour, font, tab order and the first
// focus at start.
#pragma once

#include <QvControls/export.h>

#include <string>

#include <QvControls/controls.h>

namespace qv {

class QV_EXPORT TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  void Show();   // makes the window visible; the first time the focus goes to the first tab stop
  void Close();  // hides the window (the application's loop ends when the main form closes)
  void SetVisible(bool v) override;
  // The control that has (or last had) the focus inside the form; nullptr when it goes away.
  TWinControl* ActiveControl() const;

  // The client area is the window's inside; Width and Height include the window frame (as far
  // as the window system reports one).
  TRect ClientRect() const override { return TRect{0, 0, FClientWidth, FClientHeight}; }
  void SetClientWidth(int v) override;
  void SetClientHeight(int v) override;
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool v) { FOldCreateOrder = v; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int v) { FTextHeight = v; }

 protected:
  bool DialogKey(std::uint16_t Key, TShiftState Shift) override;  // Tab / Shift+Tab: SelectNext
  void Dispatch(TMessage& Message) override;                      // CM_TEXTCHANGED: window title
  void ApplyBounds() override;
  void WindowCreated() override;                                  // the caption as the window title

 private:
  friend class TWinControl;
  friend class TWindowEvents;  // the window's notices (host.h)
  void SetClientSize(int w, int h);
  void SyncFromWindow();  // the window system moved or resized the window
  TSize FrameExtra() const;

  TWinControl* FActiveControl = nullptr;
  int FClientWidth = 0, FClientHeight = 0;
  bool FOldCreateOrder = false;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  bool FShown = false;
};

// The form a control sits on (walking up the parents), nullptr when it is on none.
QV_EXPORT TForm* GetParentForm(TControl* Control);

}  // namespace qv
