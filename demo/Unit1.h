// The demo form: three gradient panels of four glass buttons each and a silver panel with a
// fifth, a shared image list and a shared popup menu. The form adds nothing but references.
#pragma once

#include <string>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include <QvControls/imglist.h>
#include <QvControls/menus.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

namespace qvdemo {

using namespace qv;

class TForm1 : public TForm {
 public:
  // Built from the compiled-in description, or from Description when one is given.
  explicit TForm1(TComponent* AOwner);
  TForm1(TComponent* AOwner, const std::string& Description);
  const char* ClassName() const override { return "TForm1"; }

  TqvVistaPanel* vpnlTop = nullptr;
  TqvGlassButton* btnGlass1 = nullptr;
  TImageList* il1 = nullptr;
  TqvGlassButton* btnGlass2 = nullptr;
  TqvGlassButton* btnGlass3 = nullptr;
  TPopupMenu* pmTest = nullptr;
  TMenuItem* Justfortesting1 = nullptr;
  TMenuItem* Willnotdoanything1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* Manyitems1 = nullptr;
  TMenuItem* Borring1 = nullptr;
  TMenuItem* Butcoolbutton1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* hatsit1 = nullptr;
  TMenuItem* Iamdonehere1 = nullptr;
  TPanel* pnl1 = nullptr;
  TqvGlassButton* btnGlass4 = nullptr;
  TqvGlassButton* btnGlass5 = nullptr;
  TqvVistaPanel* qvVistaPanel1 = nullptr;
  TqvGlassButton* qvGlassButton1 = nullptr;
  TqvGlassButton* qvGlassButton2 = nullptr;
  TqvGlassButton* qvGlassButton3 = nullptr;
  TqvGlassButton* qvGlassButton4 = nullptr;
  TqvVistaPanel* qvVistaPanel2 = nullptr;
  TqvGlassButton* qvGlassButton5 = nullptr;
  TqvGlassButton* qvGlassButton6 = nullptr;
  TqvGlassButton* qvGlassButton7 = nullptr;
  TqvGlassButton* qvGlassButton8 = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void BindReferences();
  // Calls f(name, reference) for every published reference, in declared order.
  template <class F>
  void VisitReferences(F&& f) {
    f("vpnlTop", vpnlTop);
    f("btnGlass1", btnGlass1);
    f("il1", il1);
    f("btnGlass2", btnGlass2);
    f("btnGlass3", btnGlass3);
    f("pmTest", pmTest);
    f("Justfortesting1", Justfortesting1);
    f("Willnotdoanything1", Willnotdoanything1);
    f("N1", N1);
    f("Manyitems1", Manyitems1);
    f("Borring1", Borring1);
    f("Butcoolbutton1", Butcoolbutton1);
    f("N2", N2);
    f("hatsit1", hatsit1);
    f("Iamdonehere1", Iamdonehere1);
    f("pnl1", pnl1);
    f("btnGlass4", btnGlass4);
    f("btnGlass5", btnGlass5);
    f("qvVistaPanel1", qvVistaPanel1);
    f("qvGlassButton1", qvGlassButton1);
    f("qvGlassButton2", qvGlassButton2);
    f("qvGlassButton3", qvGlassButton3);
    f("qvGlassButton4", qvGlassButton4);
    f("qvVistaPanel2", qvVistaPanel2);
    f("qvGlassButton5", qvGlassButton5);
    f("qvGlassButton6", qvGlassButton6);
    f("qvGlassButton7", qvGlassButton7);
    f("qvGlassButton8", qvGlassButton8);
  }
};

extern TForm1* Form1;

// Registers TForm1 and its compiled-in description (the controls' classes too).
void RegisterDemoClasses();
// The compiled-in description.
const std::string& Form1Description();

}  // namespace qvdemo
