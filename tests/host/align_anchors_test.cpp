// Alignment and anchors: alTop stacks across the client width, akRight keeps the distance
// measured against the design size, and without one the client size is measured against.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include "control_probe.h"

using namespace qv;
using namespace controltest;

namespace {

TEST(Controls, AlTopStacksInTopOrderAcrossTheClientWidth) {
  TForm form(nullptr);
  form.SetClientWidth(380);
  form.SetClientHeight(171);
  std::vector<TProbe*> panels;
  const int tops[] = {0, 64, 32, 32};
  const int heights[] = {32, 32, 32, 10};
  // Loading, as from a description: the stored Tops decide the order once loading ends.
  form.SetComponentState(csLoading, true);
  for (int i = 0; i < 4; ++i) {
    auto* p = new TProbe(&form);
    p->SetComponentState(csLoading, true);
    p->SetParent(&form);
    p->SetBounds(5, tops[i], 100, heights[i]);
    p->SetAlign(alTop);
    panels.push_back(p);
  }
  form.Loaded();
  for (TProbe* p : panels) p->Loaded();
  // p0 at 0; p2 and p3 share Top 32 (creation order decides); p1 stored the largest Top.
  auto placed = [&]() {
    std::vector<std::vector<int>> out;
    for (TProbe* p : panels) out.push_back({p->Left(), p->Top(), p->Width(), p->Height()});
    return out;
  };
  EXPECT_EQ(placed(), (std::vector<std::vector<int>>{{0, 0, 380, 32}, {0, 74, 380, 32}, {0, 32, 380, 32}, {0, 64, 380, 10}}));
  form.SetClientWidth(480);
  EXPECT_EQ(panels[1]->Width(), 480);
  panels[3]->SetHeight(20);  // an aligned sibling grows: the ones below move down
  EXPECT_EQ(panels[1]->Top(), 84);
  panels[0]->SetVisible(false);
  EXPECT_EQ(panels[2]->Top(), 0);
  panels[1]->SetTop(-1);  // at run time too the Top decides: now it goes first
  EXPECT_EQ(panels[1]->Top(), 0);
  EXPECT_EQ(panels[2]->Top(), 32);
}

TEST(Controls, AnchorRightKeepsTheDistanceMeasuredAgainstTheDesignSize) {
  // The description was made at 380 wide; the window is 480 wide by the time loading ends.
  TForm form(nullptr);
  form.SetComponentState(csLoading, true);
  form.SetClientWidth(480);
  auto* panel = new TProbe(&form);
  auto* tool = new TProbe(&form);
  auto* plain = new TProbe(&form);
  for (TComponent* c : std::initializer_list<TComponent*>{panel, tool, plain}) c->SetComponentState(csLoading, true);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 380, 32);
  panel->SetAlign(alTop);
  panel->SetDesignSize(TSize{380, 32});
  tool->SetParent(panel);
  tool->SetAnchors(akTop | akRight);  // before the bounds, as a description may store it
  tool->SetBounds(298, 3, 73, 26);
  plain->SetParent(panel);
  plain->SetBounds(98, 3, 60, 26);
  form.Loaded();
  panel->Loaded();
  tool->Loaded();
  plain->Loaded();
  EXPECT_EQ(panel->Width(), 480);
  EXPECT_EQ(tool->Left(), 398);  // 480 - 9 - 73, the 9 being 380 - 298 - 73
  EXPECT_EQ(plain->Left(), 98);
  EXPECT_EQ(panel->DesignSize(), (TSize{480, 32}));
  form.SetClientWidth(380);
  EXPECT_EQ(tool->Left(), 298);
  tool->SetLeft(300);  // moved by hand: the new distance is kept from now on
  form.SetClientWidth(480);
  EXPECT_EQ(tool->Left(), 400);
  EXPECT_EQ(plain->Left(), 98);
}

TEST(Controls, AnchorWithoutDesignSizeUsesTheClientSizeAndBothSidesStretch) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TProbe* right = MakeProbe(&form, &form, "right", Rect(150, 10, 190, 30));
  right->SetAnchors(akRight | akBottom);
  TProbe* both = MakeProbe(&form, &form, "both", Rect(10, 50, 190, 60));
  both->SetAnchors(akLeft | akTop | akRight);
  form.SetClientWidth(300);
  form.SetClientHeight(150);
  EXPECT_EQ(right->BoundsRect(), Rect(250, 60, 290, 80));
  EXPECT_EQ(both->BoundsRect(), Rect(10, 50, 290, 60));
}

}  // namespace
