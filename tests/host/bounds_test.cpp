// Bounds, caption and window params: OnResize once per size (not while loading), the caption
// following the name only while they match, CreateParams on first use and on recreate, screen
// coordinates, the windows made when the form is shown with the state given before, and a
// widget in a Qt layout taking its bounds from the layout.
#include <gtest/gtest.h>

#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include "control_probe.h"

using namespace qv;
using namespace controltest;

namespace {

TEST(Controls, SizeChangeResizesOnceAndNotWhileLoading) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, 50, 30));
  int resized = 0;
  p->OnResize = [&](TObject*) { ++resized; };
  p->SetLeft(5);  // a move only
  EXPECT_EQ(resized, 0);
  p->SetWidth(60);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(p->Widget()->geometry(), QRect(5, 0, 60, 30));
  p->SetComponentState(csLoading, true);
  p->SetWidth(70);
  EXPECT_EQ(resized, 1);
  p->Loaded();
  p->SetLeft(8);
  EXPECT_EQ(resized, 1) << "the size had not changed since loading ended";
}

TEST(Controls, RenamingCarriesOverToTheCaptionOnlyWhileTheyMatch) {
  TForm form(nullptr);
  TProbe p(&form);
  p.SetName("Button1");
  EXPECT_EQ(p.Caption(), "Button1");
  p.SetName("Button2");
  EXPECT_EQ(p.Caption(), "Button2");
  p.SetCaption("Open...");
  p.SetName("Button3");
  EXPECT_EQ(p.Caption(), "Open...");
  TProbe q(&form);
  q.SetComponentState(csLoading, true);
  q.SetName("Loaded1");
  EXPECT_EQ(q.Caption(), "");
  TProbe r(&form);
  r.SetControlStyle(r.ControlStyle() & ~csSetCaption);
  r.SetName("Plain");
  EXPECT_EQ(r.Caption(), "");
  form.SetCaption("title");
  EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "title");
}

class TBordered : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  bool Border = false;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    if (Border) Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
};

TEST(Controls, CreateParamsRunsOnFirstUseAndAgainOnRecreate) {
  TBordered c(nullptr);
  c.Border = true;  // set after construction: the most derived CreateParams sees it
  EXPECT_EQ(c.WindowParams().ExStyle, WS_EX_CLIENTEDGE);
  c.Border = false;
  EXPECT_EQ(c.WindowParams().ExStyle, WS_EX_CLIENTEDGE);
  EXPECT_EQ(c.RecreateCount(), 0);
  c.RecreateWnd();
  EXPECT_EQ(c.WindowParams().ExStyle, 0u);
  EXPECT_EQ(c.RecreateCount(), 1);
}

TEST(Controls, ClientToScreenFollowsTheWidgets) {
  TForm form(nullptr);
  TProbe* panel = MakeProbe(&form, &form, "panel", Rect(20, 30, 220, 130));
  TProbe* p = MakeProbe(&form, panel, "p", Rect(5, 7, 55, 37));
  ShowAndActivate(form);
  const TPoint origin = form.ClientToScreen(Point(0, 0));
  EXPECT_EQ(p->ClientToScreen(Point(1, 2)), Point(origin.X + 26, origin.Y + 39));
  EXPECT_EQ(p->ScreenToClient(Point(origin.X + 26, origin.Y + 39)), Point(1, 2));
  // Reparenting keeps the position inside the new parent.
  p->SetParent(&form);
  EXPECT_EQ(p->ClientToScreen(Point(0, 0)), Point(origin.X + 5, origin.Y + 7));
}

// A tree of controls gets its windows all at once, when its form is shown, each with the state
// its control was given before: bounds, enabled, visible, tab stop, cursor, tooltip, title.
TEST(Controls, WindowsAreMadeWhenTheFormIsShownWithTheStateGivenBefore) {
  TForm form(nullptr);
  form.SetCaption("Later");
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  TProbe* panel = MakeProbe(&form, &form, "panel", Rect(20, 30, 220, 130));
  panel->SetEnabled(false);
  TProbe* tip = MakeProbe(&form, panel, "tip", Rect(5, 7, 55, 37));
  tip->SetTabStop(true);
  tip->SetCursor(crHandPoint);
  tip->SetHint("a tip");
  tip->SetShowHint(true);
  TProbe* hidden = MakeProbe(&form, &form, "hidden", Rect(0, 150, 40, 170));
  hidden->SetVisible(false);
  for (TWinControl* c : std::vector<TWinControl*>{&form, panel, tip, hidden}) EXPECT_FALSE(c->HandleAllocated());

  ShowAndActivate(form);
  EXPECT_EQ(form.Widget()->windowTitle(), QString("Later"));
  EXPECT_EQ(form.Widget()->size(), QSize(300, 200));
  EXPECT_EQ(panel->Widget()->geometry(), QRect(20, 30, 200, 100));
  EXPECT_EQ(panel->Widget()->parentWidget(), form.Widget());
  EXPECT_FALSE(panel->Widget()->isEnabled());
  EXPECT_EQ(tip->Widget()->geometry(), QRect(5, 7, 50, 30));
  EXPECT_EQ(tip->Widget()->parentWidget(), panel->Widget());
  EXPECT_EQ(tip->Widget()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(tip->Widget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(tip->Widget()->toolTip(), QString("a tip"));
  EXPECT_TRUE(tip->Widget()->isVisible());
  EXPECT_FALSE(tip->Widget()->isEnabled());  // inside the disabled panel
  EXPECT_TRUE(hidden->Widget()->isHidden());

  // A control that joins a tree with windows gets its own at once.
  TProbe* late = MakeProbe(&form, &form, "late", Rect(250, 10, 290, 30));
  EXPECT_TRUE(late->HandleAllocated());
  EXPECT_TRUE(late->Widget()->isVisible());
}

TEST(Controls, AWidgetInAQtLayoutTakesItsBoundsFromTheLayout) {
  auto* host = new QWidget;
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(4, 6, 4, 6);
  auto* stays = new TPanel(nullptr);    // outlives the host widget
  TPanel* goes = new TPanel(nullptr);  // freed while in the layout
  int resized = 0;
  stays->OnResize = [&](TObject*) { ++resized; };
  layout->addWidget(stays->Widget());
  layout->addWidget(goes->Widget());
  host->resize(200, 120);
  host->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
  EXPECT_EQ(stays->Width(), 192);
  EXPECT_EQ(stays->BoundsRect(), Rect(stays->Widget()->x(), stays->Widget()->y(), stays->Widget()->x() + 192,
                                      stays->Widget()->y() + stays->Widget()->height()));
  EXPECT_GE(resized, 1);
  delete goes;
  delete host;  // takes the remaining widget with it; the control lives on without one
  EXPECT_EQ(stays->Window(), nullptr);
  stays->Invalidate();
  stays->SetBounds(0, 0, 30, 20);
  stays->UpdateSurface();
  EXPECT_EQ(stays->Surface().Width(), 30);
  delete stays;
}

}  // namespace
