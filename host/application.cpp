// TApplication: the Qt application object and its event loop.
#include <QvControls/application.h>

#include <QApplication>

#include <QvControls/qthost.h>

namespace qv {

TApplication* Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {}

// The forms go first: their widgets need the Qt application object.
TApplication::~TApplication() {
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  delete FQtApp;
}

void TApplication::Initialize() {
  InstallQtHost();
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

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

}  // namespace qv
