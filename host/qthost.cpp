// The Qt host: the THost that hands the core's requests to the host's parts, installed when the
// program starts.
#include <QvControls/qthost.h>

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <atomic>

#include <QvControls/host.h>

#include "qthost_p.h"
#include "qvwidget_p.h"

namespace qv {

// Widgets exist only in the thread of a QApplication. A control that asks for its window, or a
// menu that asks to open, anywhere else gets none (a QWidget made there would corrupt the
// application's widget structures); the first such request says so.
bool QtWindowsAvailable() {
  QCoreApplication* app = QCoreApplication::instance();
  if (qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread()) return true;
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true))
    qWarning("QvControls: no windows or menus outside the thread of the QApplication; "
             "the controls made there stay without windows and their menus do not open");
  return false;
}

namespace {

class TQtHost final : public THost {
 public:
  std::unique_ptr<TWindow> CreateWindow(TWinControl& Control) override {
    if (!QtWindowsAvailable()) return nullptr;
    return std::make_unique<TQvWidget>(&Control);
  }
  void SetTabChain(const std::vector<TWinControl*>& TabOrder) override { SetQtTabChain(TabOrder); }
  void PostMessage(TWinControl& Target, std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) override {
    PostQtMessage(Target, Msg, WParam, LParam);
  }
  void ProcessPostedMessages() override { ProcessPostedQtMessages(); }
  bool SystemColor(int Index, TColor& RGB) override { return PaletteSystemColor(Index, RGB); }
  bool TextAvailable() override { return QtTextAvailable(); }
  TSize TextExtent(const TFont& Font, const std::string& Text) override { return QtTextExtent(Font, Text); }
  void DrawText(TBitmap& Target, const TFont& Font, const std::string& Text, std::int64_t X, std::int64_t Y,
                const TRect& Clip) override {
    QtDrawText(Target, Font, Text, X, Y, Clip);
  }
  TMenuItem* RunPopup(TPopupMenu& Menu, int X, int Y, const std::shared_ptr<bool>& Alive,
                      std::function<void()>& Close) override {
    return RunQtPopup(Menu, X, Y, Alive, Close);
  }
};

// Installed before main runs, so that every control of the program gets a widget.
[[maybe_unused]] const bool kInstalled = (InstallQtHost(), true);

}  // namespace

void InstallQtHost() {
  static TQtHost host;
  SetHost(&host);
}

// Asking for the widget is asking for the window: const only as a query of the control's state.
QWidget* TWinControl::Widget() const {
  const_cast<TWinControl*>(this)->HandleNeeded();
  return dynamic_cast<TQvWidget*>(FWindow.get());
}

}  // namespace qv
