// TForm (a top-level window: title, client size, tab order, first focus) and TApplication
// (the Qt application object and its event loop).
#include "forms.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "qvwidget_p.h"

TForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TForm*>(Control);
}

namespace {

// The window's size for a client size: the client size itself, or beyond kMaxSurfacePixels (a
// form that is not composed) a window of that many pixels, which shows the top-left part of the
// children, so that Qt's own image of the window is bounded as well.
QSize WindowSize(int w, int h) {
  constexpr int kSide = 1 << 12;  // kSide * kSide == kMaxSurfacePixels
  static_assert(std::int64_t{kSide} * kSide == kMaxSurfacePixels);
  if (std::int64_t{w} * h <= kMaxSurfacePixels) return {w, h};
  if (w <= kSide) return {w, static_cast<int>(kMaxSurfacePixels / w)};
  if (h <= kSide) return {static_cast<int>(kMaxSurfacePixels / h), h};
  return {kSide, kSide};
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  SetClientSize(320, 240);
}

TForm::~TForm() = default;

TWinControl* TForm::ActiveControl() const { return FActiveControl; }

void TForm::SetActiveControl(TWinControl* c) {
  FActiveControl = c;
  if (c && FShown && c->CanFocus()) c->SetFocus();
}

// The window's frame, as far as the window system has told (nothing before the first show).
TSize TForm::FrameExtra() const {
  if (!Widget() || !Widget()->isWindow()) return TSize{};
  const QRect frame = Widget()->frameGeometry(), inner = Widget()->geometry();
  return TSize{std::max(0, frame.width() - inner.width()), std::max(0, frame.height() - inner.height())};
}

void TForm::SetClientSize(int w, int h) {
  w = std::clamp(w, 0, kMaxExtent);
  h = std::clamp(h, 0, kMaxExtent);
  const TSize extra = FrameExtra();
  if (w == FClientWidth && h == FClientHeight && FWidth == w + extra.cx && FHeight == h + extra.cy) return;
  FClientWidth = w;
  FClientHeight = h;
  FWidth = w + extra.cx;
  FHeight = h + extra.cy;
  if (auto* widget = static_cast<TQvWidget*>(Widget())) {
    widget->FSettingGeometry = true;
    widget->resize(WindowSize(w, h));
    widget->FSettingGeometry = false;
  }
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TForm::SetClientWidth(int v) { SetClientSize(v, FClientHeight); }
void TForm::SetClientHeight(int v) { SetClientSize(FClientWidth, v); }

// Width and Height count the frame. The window system chooses where the window goes, so Left and
// Top are kept as data only.
void TForm::ApplyBounds() {
  const TSize extra = FrameExtra();
  FClientWidth = std::max(0, FWidth - extra.cx);
  FClientHeight = std::max(0, FHeight - extra.cy);
  if (auto* widget = static_cast<TQvWidget*>(Widget())) {
    if (!widget->isWindow()) {
      TWinControl::ApplyBounds();
      return;
    }
    widget->FSettingGeometry = true;
    widget->resize(WindowSize(FClientWidth, FClientHeight));
    widget->FSettingGeometry = false;
  }
}

void TForm::SyncFromWindow() {
  QWidget* widget = Widget();
  const TSize extra = FrameExtra();
  int w = widget->width(), h = widget->height();
  // The window cut to the largest composed size is no change of the client size.
  if (widget->size() == WindowSize(FClientWidth, FClientHeight)) w = FClientWidth, h = FClientHeight;
  if (w == FClientWidth && h == FClientHeight && FWidth == w + extra.cx && FHeight == h + extra.cy) return;
  FClientWidth = w;
  FClientHeight = h;
  FWidth = w + extra.cx;
  FHeight = h + extra.cy;
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TForm::SetVisible(bool v) {
  if (v) {
    Show();
    return;
  }
  FVisible = false;
  if (Widget()) Widget()->hide();
}

void TForm::Show() {
  FVisible = true;
  if (QWidget* w = Widget()) {
    w->show();
    w->activateWindow();
  }
  if (!FShown) {
    FShown = true;
    if (FActiveControl && FActiveControl->CanFocus())
      FActiveControl->SetFocus();
    else
      SelectNext(nullptr, true, true);
  }
}

void TForm::Close() {
  if (QWidget* w = Widget())
    w->close();  // the close event records the form as hidden
  else
    FVisible = false;
}

bool TForm::DialogKey(std::uint16_t Key, TShiftState Shift) {
  if (Key == VK_TAB && !(Shift & (ssCtrl | ssAlt))) {
    SelectNext(FActiveControl, !(Shift & ssShift), true);
    return true;
  }
  return false;
}

void TForm::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED && Widget()) Widget()->setWindowTitle(QString::fromStdString(Caption()));
  TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication* Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {}

// The forms go first: their widgets need the Qt application object.
TApplication::~TApplication() {
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  delete FQtApp;
}

void TApplication::Initialize() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "qvdemo";
  static char* argv[] = {name, nullptr};
  FQtApp = new QApplication(argc, argv);
}

int TApplication::Run() {
  if (!QApplication::instance()) Initialize();
  if (!FMainForm) return 0;
  FMainForm->Show();
  return QApplication::exec();
}

void TApplication::Terminate() { QCoreApplication::quit(); }

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}
