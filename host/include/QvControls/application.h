// The application object of a program made of forms: it owns the forms, starts the Qt
// application and runs its event loop.
#pragma once

#include <QvControls/export.h>

#include <QvControls/forms.h>

class QApplication;

namespace qv {

class QV_EXPORT TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  // Starts the Qt application object when none exists yet.
  void Initialize();
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool v) { FMainFormOnTaskBar = v; }
  // Creates a form (owned by the application); the first one becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  TForm* MainForm() const { return FMainForm; }
  // Shows the main form and runs the message loop until it is closed; the loop's exit code.
  int Run();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;  // forgets a freed main form

 private:
  bool FMainFormOnTaskBar = false;
  TForm* FMainForm = nullptr;
  QApplication* FQtApp = nullptr;  // made by Initialize, freed with the application object
};

// The application object; it lives for the whole program (never freed by the host layer).
extern QV_EXPORT TApplication* Application;

}  // namespace qv
