// A custom control that writes down every notification the base gives it, and the helpers the
// host's control tests share to place probes on a form and show it.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <QvControls/controls.h>
#include <QvControls/forms.h>

namespace controltest {

using namespace qv;

inline std::string ButtonName(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

// Strings here are built by appending: GCC 12 warns falsely (-Wrestrict, inside
// std::string's insert) on "literal" + std::string in optimised builds.
inline std::string At(int x, int y) {
  return std::string("@").append(std::to_string(x)).append(",").append(std::to_string(y));
}

// A custom control that writes down every notification the base gives it.
class TProbe : public TCustomControl {
 public:
  explicit TProbe(TComponent* AOwner, std::vector<std::string>* log = nullptr)
      : TCustomControl(AOwner), FLog(log ? log : &OwnLog) {}

  std::vector<std::string> OwnLog;
  std::intptr_t DlgCode = 0;
  TColor PaintColor = clRed;
  int Paints = 0;
  bool OutOfMemory = false;  // the next Paint throws std::bad_alloc
  std::vector<std::intptr_t> ChildNotices;  // LParam of CM_MOUSEENTER passed up from a child

  void Note(const std::string& s) { FLog->push_back(Name() + ":" + s); }

 protected:
  void Click() override {
    Note("click");
    TCustomControl::Click();
  }
  void DblClick() override { Note("dblclick"); }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Note("down:" + ButtonName(b) + At(x, y) + ((s & ssLeft) ? "+left" : "") + ((s & ssDouble) ? "+dbl" : ""));
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Note("up:" + ButtonName(b) + At(x, y) + ((s & ssLeft) ? "+left" : ""));
  }
  void MouseMove(TShiftState s, int x, int y) override {
    Note("move" + At(x, y) + ((s & ssLeft) ? "+left" : ""));
  }
  void KeyDown(std::uint16_t& Key, TShiftState) override { Note(std::string("keydown:").append(std::to_string(Key))); }
  void KeyUp(std::uint16_t& Key, TShiftState) override { Note(std::string("keyup:").append(std::to_string(Key))); }
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case CM_MOUSEENTER:
        if (m.LParam == 0) Note("enter"); else ChildNotices.push_back(m.LParam);
        break;
      case CM_MOUSELEAVE:
        if (m.LParam == 0) Note("leave");
        break;
      case WM_SETFOCUS: Note("setfocus"); break;
      case WM_KILLFOCUS: Note("killfocus"); break;
      case WM_GETDLGCODE:
        TCustomControl::Dispatch(m);
        m.Result = DlgCode;
        return;
      default: break;
    }
    TCustomControl::Dispatch(m);
  }
  void Paint() override {
    ++Paints;
    if (std::exchange(OutOfMemory, false)) throw std::bad_alloc();
    Canvas().Brush().SetColor(PaintColor);
    Canvas().FillRect(Rect(1, 1, 3, 3));
  }

 private:
  std::vector<std::string>* FLog;
};

inline TProbe* MakeProbe(TComponent* owner, TWinControl* parent, const std::string& name, TRect r,
                         std::vector<std::string>* log = nullptr, bool tabStop = true) {
  auto* p = new TProbe(owner, log);
  p->SetName(name);
  p->SetParent(parent);
  p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  p->SetTabStop(tabStop);
  return p;
}

inline void ShowAndActivate(TForm& form) {
  form.Show();
  form.Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
}

inline QWindow* WindowOf(TForm& form) { return form.Widget()->windowHandle(); }

inline std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& part) {
  std::vector<std::string> out;
  for (const auto& s : log)
    if (s.find(part) == std::string::npos) out.push_back(s);
  return out;
}

}  // namespace controltest
