// The demo form's references, bound by name after the description has been read.
#include "Unit1.h"

#include <QvControls/published.h>
#include <QvControls/qvRegister.h>
#include <QvControls/streaming.h>

namespace qvdemo {

using namespace qv;

TForm1* Form1 = nullptr;

namespace {

template <class T>
void Bind(TComponent& form, const char* name, T*& ref) {
  ref = dynamic_cast<T*>(form.FindComponent(name));
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm1(AOwner, Form1Description()) {}

TForm1::TForm1(TComponent* AOwner, const std::string& Description) : TForm(AOwner) {
  ReadComponent(Description, *this);
  BindReferences();
}

void TForm1::BindReferences() {
  VisitReferences([this](const char* name, auto*& ref) { Bind(*this, name, ref); });
}

// A freed component leaves no dangling reference behind.
void TForm1::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  VisitReferences([AComponent](const char*, auto*& ref) {
    if (ref == AComponent) ref = nullptr;
  });
}

void RegisterDemoClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterQvControls();
  RegisterClass(FormClass<TForm1>("TForm1"));
}

}  // namespace qvdemo
