// Shared by the benchmark programs that need windows: a headless application, the demo's
// classes, and putting a glass button or a stock QPushButton into one of the four face states
// through the real input path.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

#include <QvControls/application.h>

#include "Unit1.h"
#include "automation.h"
#include <QvControls/forms.h>
#include <QvControls/qvGlassButton.h>
#include "qvGlassButton_p.h"
#include "stock_widgets.h"

using namespace qv;
using namespace qvdemo;

namespace qvbench {

enum class TFaceState { Idle, Hot, Pressed, Focused };
inline constexpr TFaceState kFaceStates[] = {TFaceState::Idle, TFaceState::Hot, TFaceState::Pressed, TFaceState::Focused};

inline const char* StateName(TFaceState s) {
  switch (s) {
    case TFaceState::Idle: return "idle";
    case TFaceState::Hot: return "hot";
    case TFaceState::Pressed: return "pressed";
    case TFaceState::Focused: return "focused";
  }
  return "?";
}

// A glass button on a shown form, with a second focusable control to hold the focus while the
// button is not focused, and two points in the form's client area: one on the button's main
// section, one where no control reacts to the pointer.
struct TGlassTarget {
  TForm* Form = nullptr;
  TqvGlassButton* Button = nullptr;
  TWinControl* Other = nullptr;
  TPoint Inside, Away;
};

// Starts from the neutral state (released, pointer away, focus on Other), then:
//   idle     nothing more                 hot      the pointer moves onto the main section
//   pressed  a left press there (it also takes the focus, as a click on a tab stop does)
//   focused  the button takes the focus, the pointer stays away
// Returns an empty string when the button is in the state, otherwise what is wrong.
// Makes a window the active one, so that focus changes inside it take effect.
inline void Activate(QWidget* w) {
  if (QApplication::activeWindow() == w) return;
  w->activateWindow();
  (void)QTest::qWaitForWindowActive(w, 200);
}

inline std::string EnterState(TGlassTarget& t, TFaceState s) {
  TForm& f = *t.Form;
  Activate(f.Widget());
  if (ButtonDown(*t.Button)) SendMouse(f, TMouseAction::Release, mbLeft, t.Away.X, t.Away.Y);
  SendMouse(f, TMouseAction::Move, mbLeft, t.Away.X, t.Away.Y);
  t.Other->SetFocus();
  ProcessEvents();
  switch (s) {
    case TFaceState::Idle: break;
    case TFaceState::Hot: SendMouse(f, TMouseAction::Move, mbLeft, t.Inside.X, t.Inside.Y); break;
    case TFaceState::Pressed:
      SendMouse(f, TMouseAction::Move, mbLeft, t.Inside.X, t.Inside.Y);
      SendMouse(f, TMouseAction::Press, mbLeft, t.Inside.X, t.Inside.Y);
      break;
    case TFaceState::Focused:
      t.Button->SetFocus();
      ProcessEvents();
      break;
  }
  const TqvGlassButton& b = *t.Button;
  const bool ok = s == TFaceState::Idle      ? BtnIdx(b) == -1 && !ButtonDown(b) && !b.Focused()
                  : s == TFaceState::Hot     ? BtnIdx(b) == 0 && !ButtonDown(b) && !b.Focused()
                  : s == TFaceState::Pressed ? BtnIdx(b) == 0 && ButtonDown(b)
                                             : BtnIdx(b) == -1 && !ButtonDown(b) && b.Focused();
  if (ok) return {};
  return std::string("glass button not ") + StateName(s) + ": BtnIdx " + std::to_string(BtnIdx(b)) + ", ButtonDown " +
         std::to_string(ButtonDown(b)) + ", Focused " + std::to_string(b.Focused());
}

inline void LeaveState(TGlassTarget& t) {
  if (ButtonDown(*t.Button)) SendMouse(*t.Form, TMouseAction::Release, mbLeft, t.Away.X, t.Away.Y);
  SendMouse(*t.Form, TMouseAction::Move, mbLeft, t.Away.X, t.Away.Y);
}

// The same for a stock button in a shown top-level window; points in the window's coordinates.
struct TStockTarget {
  QWidget* Window = nullptr;
  QPushButton* Button = nullptr;
  QWidget* Other = nullptr;
  QPoint Inside, Away;
};

inline void ProcessQt() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

inline std::string EnterState(TStockTarget& t, TFaceState s) {
  Activate(t.Window);
  QWindow* win = t.Window->windowHandle();
  if (t.Button->isDown()) QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, t.Away);
  // In and out again: a freshly shown window may count the button as under the pointer until
  // the pointer has left it once.
  QTest::mouseMove(win, t.Inside);
  QTest::mouseMove(win, t.Away);
  t.Other->setFocus(Qt::OtherFocusReason);
  ProcessQt();
  switch (s) {
    case TFaceState::Idle: break;
    case TFaceState::Hot: QTest::mouseMove(win, t.Inside); break;
    case TFaceState::Pressed:
      QTest::mouseMove(win, t.Inside);
      QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, t.Inside);
      break;
    case TFaceState::Focused: t.Button->setFocus(Qt::OtherFocusReason); break;
  }
  ProcessQt();
  const QPushButton& b = *t.Button;
  const bool ok = s == TFaceState::Idle      ? !b.underMouse() && !b.isDown() && !b.hasFocus()
                  : s == TFaceState::Hot     ? b.underMouse() && !b.isDown() && !b.hasFocus()
                  : s == TFaceState::Pressed ? b.underMouse() && b.isDown()
                                             : !b.underMouse() && !b.isDown() && b.hasFocus();
  if (ok) return {};
  return std::string("stock button not ") + StateName(s) + ": underMouse " + std::to_string(b.underMouse()) +
         ", down " + std::to_string(b.isDown()) + ", focus " + std::to_string(b.hasFocus());
}

inline void LeaveState(TStockTarget& t) {
  QWindow* win = t.Window->windowHandle();
  if (t.Button->isDown()) QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, t.Away);
  QTest::mouseMove(win, t.Away);
  ProcessQt();
}

inline void ShowStock(QWidget* w) {
  w->show();
  (void)QTest::qWaitForWindowExposed(w);
  w->activateWindow();
  (void)QTest::qWaitForWindowActive(w, 200);
  ProcessQt();
}

// Where the benchmark windows stand on the screen: apart from each other and from the screen's
// corner, where ShowAndWait leaves the pointer (on an X server the pointer is real).
inline const QPoint kGlassWindowAt(100, 100), kStockWindowAt(600, 100);

// The demo form, placed and shown, with its first frame painted.
inline TForm1* ShowDemoForm() {
  auto* demo = new TForm1(nullptr);
  demo->SetLeft(kGlassWindowAt.x());
  demo->SetTop(kGlassWindowAt.y());
  ShowAndWait(*demo);
  (void)demo->Widget()->grab();
  return demo;
}

// The face benchmarks' glass button: btnGlass1 at (3, 3) on the demo's top band; btnGlass3 takes
// the focus; (100, 140) is bare form.
inline TGlassTarget DemoFaceTarget(TForm1* demo) {
  return TGlassTarget{demo, demo->btnGlass1, demo->btnGlass3, TPoint{3 + 30, 3 + 13}, TPoint{100, 140}};
}

// The face benchmarks' stock button: "Open..." with its icon at (3, 3) on a band with the demo's
// top band gradient, in a 200 x 60 window (shown), and a second button below that takes the focus.
inline TStockTarget ShowStockFaceWindow() {
  auto* window = new QWidget;
  window->setStyleSheet(stockqt::kStyleSheet);
  window->setGeometry(QRect(kStockWindowAt, QSize(200, 60)));
  auto* band = new QFrame(window);
  band->setObjectName("band1");
  band->setGeometry(0, 0, 200, 32);
  QPushButton* button = stockqt::MakeButton(band, "Open...", QRect(3, 3, 89, 26), true);
  QPushButton* other = stockqt::MakeButton(window, "Other", QRect(120, 34, 57, 24), false);
  ShowStock(window);
  return TStockTarget{window, button, other, QPoint(3 + 30, 3 + 13), QPoint(100, 50)};
}

// Marks every windowed control of the tree stale, so the next paint repaints all of them.
inline void InvalidateAll(TWinControl& c) {
  c.Invalidate();
  for (int i = 0; i < c.ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(c.Controls(i))) InvalidateAll(*w);
}

// The headless application and the demo's classes, then the benchmarks that Register adds.
template <class F>
int Main(int argc, char** argv, F&& Register) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Application->Initialize();
  RegisterDemoClasses();
  auto cleanup = Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  cleanup();
  return 0;
}

}  // namespace qvbench
