// Updates of the controls' widgets, queued until the event loop's next pass: a form whose
// controls are all marked stale reaches Qt as one rectangle, and every control is composed and
// shown once; a control alone is painted alone; the opaque marks come back after the paint; a
// control freed while its update waits is dropped from the queue.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include <QvControls/forms.h>
#include "automation.h"

using namespace qv;

namespace {

// A control that fills its client area with Fill and counts its compositions.
class TFilled : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TColor Fill = clRed;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    Canvas().Brush().SetColor(Fill);
    Canvas().FillRect(ClientRect());
  }
};

// The paint events Qt delivers, and their regions, per widget.
class TQtPaints : public QObject {
 public:
  TQtPaints() { qApp->installEventFilter(this); }
  ~TQtPaints() override { qApp->removeEventFilter(this); }
  std::map<const QObject*, int> Count;
  std::map<const QObject*, QRegion> Region;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++Count[o];
      Region[o] += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
};

// The window's pixels as Qt's backing store holds them (what the next flush shows).
QColor Shown(TForm& form, int x, int y) {
  QBackingStore* store = form.Widget()->backingStore();
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
  return static_cast<const QImage*>(store->paintDevice())->pixelColor(x, y);
}

QColor Qt(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A form of Panels panels side by side, each with PerPanel controls in a row; every control
// 10 x 10, two pixels apart and from its panel's edges.
struct TNested {
  TForm Form{nullptr};
  std::vector<TFilled*> Panels, Leaves;

  TNested(int panels, int perPanel) {
    const int pw = perPanel * 12 + 2, ph = 14;
    Form.SetClientWidth(panels * (pw + 2) + 2);
    Form.SetClientHeight(ph + 4);
    Form.SetColor(clGreen);
    for (int p = 0; p < panels; ++p) {
      auto* panel = new TFilled(&Form);
      panel->SetParent(&Form);
      panel->SetBounds(2 + p * (pw + 2), 2, pw, ph);
      panel->Fill = static_cast<TColor>(RGB(0, 0, p % 200));
      Panels.push_back(panel);
      for (int i = 0; i < perPanel; ++i) {
        auto* leaf = new TFilled(&Form);
        leaf->SetParent(panel);
        leaf->SetBounds(2 + i * 12, 2, 10, 10);
        leaf->Fill = static_cast<TColor>(RGB(100, i % 200, p % 200));
        Leaves.push_back(leaf);
      }
    }
    Form.Show();
    (void)QTest::qWaitForWindowExposed(Form.Widget());
    ProcessEvents();
  }
  QPoint Centre(const TFilled* c) const {
    const QWidget* w = c->Widget();
    return w->mapTo(Form.Widget(), QPoint(w->width() / 2, w->height() / 2));
  }
  std::vector<TFilled*> All() const {
    std::vector<TFilled*> all(Panels);
    all.insert(all.end(), Leaves.begin(), Leaves.end());
    return all;
  }
};

struct TShape {
  int Panels, PerPanel;
};

class FullRepaint : public ::testing::TestWithParam<TShape> {};

TEST_P(FullRepaint, IsOneRectangleAndEveryControlIsComposedAndShownOnce) {
  TNested t(GetParam().Panels, GetParam().PerPanel);
  const std::vector<TFilled*> all = t.All();
  std::map<const TFilled*, bool> opaque;
  std::map<const TFilled*, int> before;
  for (TFilled* c : all) {
    opaque[c] = c->Widget()->testAttribute(Qt::WA_OpaquePaintEvent);
    before[c] = c->Paints;
    c->Fill = static_cast<TColor>(RGB(GetRValue(c->Fill) + 50, GetGValue(c->Fill), GetBValue(c->Fill)));
  }
  t.Form.SetColor(clOlive);
  t.Form.Invalidate();
  TQtPaints paints;
  for (TFilled* c : all) c->Invalidate();
  ProcessEvents();

  EXPECT_EQ(paints.Region[t.Form.Widget()], QRegion(t.Form.Widget()->rect()));
  EXPECT_EQ(Shown(t.Form, 1, 1), Qt(clOlive));
  for (TFilled* c : all) {
    SCOPED_TRACE(c->Widget()->geometry().x());
    EXPECT_EQ(c->Paints, before[c] + 1);
    EXPECT_EQ(paints.Count[c->Widget()], 1);
    EXPECT_EQ(c->Widget()->testAttribute(Qt::WA_OpaquePaintEvent), opaque[c]) << "the opaque mark is back";
    const QPoint at = c->Parent() == &t.Form ? c->Widget()->mapTo(t.Form.Widget(), QPoint(1, 1)) : t.Centre(c);
    EXPECT_EQ(Shown(t.Form, at.x(), at.y()), Qt(c->Fill));
  }
}

// A few children per parent are opaque, more than 32 are not: both ways.
INSTANTIATE_TEST_SUITE_P(Shapes, FullRepaint,
                         ::testing::Values(TShape{2, 3}, TShape{2, 40}, TShape{40, 3}, TShape{3, 1}));

TEST(UpdateQueue, AControlAloneIsPaintedAloneAndItsParentIsNotComposed) {
  TNested t(2, 3);
  TFilled* leaf = t.Leaves[4];  // the second panel's middle one
  TFilled* panel = t.Panels[1];
  const int panelPaints = panel->Paints, neighbourPaints = t.Leaves[3]->Paints;
  leaf->Fill = clYellow;
  TQtPaints paints;
  leaf->Invalidate();
  ProcessEvents();
  EXPECT_EQ(paints.Count[leaf->Widget()], 1);
  EXPECT_EQ(paints.Count[panel->Widget()], 0) << "an opaque control is painted without its parent";
  EXPECT_EQ(paints.Count[t.Form.Widget()], 0);
  EXPECT_EQ(panel->Paints, panelPaints);
  EXPECT_EQ(t.Leaves[3]->Paints, neighbourPaints);
  const QPoint at = t.Centre(leaf);
  EXPECT_EQ(Shown(t.Form, at.x(), at.y()), Qt(clYellow));
  EXPECT_TRUE(leaf->Widget()->testAttribute(Qt::WA_OpaquePaintEvent));
}

// Freed with its update (and its parent's) still queued: the rest are painted, nothing else.
TEST(UpdateQueue, AControlFreedWhileQueuedIsDropped) {
  TNested t(2, 3);
  TFilled* gone = t.Leaves[1];
  TFilled* kept = t.Leaves[2];
  kept->Fill = clYellow;
  t.Panels[0]->Invalidate();
  gone->Invalidate();
  kept->Invalidate();
  delete gone;
  ProcessEvents();
  const QPoint at = t.Centre(kept);
  EXPECT_EQ(Shown(t.Form, at.x(), at.y()), Qt(clYellow));
  EXPECT_EQ(Shown(t.Form, at.x() - 12, at.y()), Qt(t.Panels[0]->Fill)) << "where the freed one was";
}

}  // namespace
