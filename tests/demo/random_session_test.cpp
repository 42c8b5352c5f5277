// A long seeded random session on the demo form: moves, presses and releases over every
// button, double clicks, keys, focus changes, resizes of the form and of single buttons,
// extreme property values, and the image list and the menu freed midway; painted every few
// events. Run under the sanitizers it also shows that no paint reads or writes outside a bitmap.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "automation.h"
#include <QvControls/streaming.h>
#include "Unit1.h"
#include "qvGlassButton_p.h"

using namespace qv;
using namespace qvdemo;

namespace {

int EventCount() {
  if (const char* n = std::getenv("QV_RANDOM_EVENTS")) return std::max(1, std::atoi(n));
  return 100000;
}

std::vector<TqvGlassButton*> ButtonsOf(TForm& form) {
  std::vector<TqvGlassButton*> out;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TqvGlassButton*>(form.Components(i))) out.push_back(b);
  return out;
}

// The button that Qt delivers a press at the form point to (the topmost widget there).
TqvGlassButton* ButtonAt(TForm& form, const std::vector<TqvGlassButton*>& buttons, int x, int y) {
  QWidget* w = form.Widget()->childAt(x, y);
  for (TqvGlassButton* b : buttons)
    if (w && b->Widget() == w) return b;
  return nullptr;
}

TEST(RandomSession, DemoFormHoldsItsInvariants) {
  RegisterDemoClasses();
  auto* form = new TForm1(nullptr);
  std::set<TPopupMenu*> freedMenus;
  int popups = 0;
  TPopupMenu::SetPopupHook([&](TPopupMenu& m, TPoint, TPopupAlignment) {
    EXPECT_EQ(freedMenus.count(&m), 0u) << "a freed menu was opened";
    ++popups;
  });
  ShowAndWait(*form);

  std::mt19937 rng(20261222);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<TqvGlassButton*> buttons = ButtonsOf(*form);
  const std::vector<std::uint16_t> keys{VK_RETURN, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_TAB, VK_ESCAPE, VK_SPACE, 'A'};
  const int events = EventCount();
  TqvGlassButton* pressed = nullptr;
  bool leftDown = false;
  int releasesChecked = 0;

  // A point over a random button (or anywhere in the form now and then), inside the window:
  // the window system delivers nothing for points outside it.
  auto somePoint = [&](int& x, int& y) {
    if (pick(0, 9) == 0 || buttons.empty()) {
      x = pick(0, form->ClientWidth());
      y = pick(0, form->ClientHeight());
    } else {
      TqvGlassButton* b = buttons[pick(0, static_cast<int>(buttons.size()) - 1)];
      const TPoint origin = form->ClientToScreen(TPoint{0, 0});
      const TPoint p = b->ClientToScreen(TPoint{0, 0});
      x = p.X - origin.X + pick(-2, std::max(0, b->Width()) + 2);
      y = p.Y - origin.Y + pick(-2, std::max(0, b->Height()) + 2);
    }
    x = std::clamp(x, 0, std::max(0, form->ClientWidth() - 1));
    y = std::clamp(y, 0, std::max(0, form->ClientHeight() - 1));
  };

  for (int i = 0; i < events; ++i) {
    int x = 0, y = 0;
    const int kind = pick(0, 99);
    if (i == events / 3 && form->il1) delete form->il1;
    if (i == events / 2 && form->pmTest) {
      freedMenus.insert(form->pmTest);
      delete form->pmTest;
    }
    if (kind < 40) {
      somePoint(x, y);
      SendMouse(*form, TMouseAction::Move, mbLeft, x, y);
    } else if (kind < 55) {
      somePoint(x, y);
      const TMouseButton mb = pick(0, 4) == 0 ? mbRight : mbLeft;
      if (mb == mbLeft && !leftDown) {
        pressed = ButtonAt(*form, buttons, x, y);
        leftDown = true;
        SendMouse(*form, TMouseAction::Press, mbLeft, x, y);
      } else if (mb == mbLeft) {
        SendMouse(*form, TMouseAction::Release, mbLeft, x, y);
        leftDown = false;
        if (pressed) {
          EXPECT_EQ(BtnIdx(*pressed), -1) << "after a release, event " << i;
          EXPECT_FALSE(ButtonDown(*pressed)) << "after a release, event " << i;
          ++releasesChecked;
        }
        pressed = nullptr;
      } else {
        SendMouse(*form, TMouseAction::Click, mbRight, x, y);
      }
    } else if (kind < 60) {
      if (leftDown) continue;
      somePoint(x, y);
      SendMouse(*form, TMouseAction::DoubleClick, mbLeft, x, y);
    } else if (kind < 78) {
      const std::uint16_t k = keys[pick(0, static_cast<int>(keys.size()) - 1)];
      const int how = pick(0, 2);
      SendKey(*form, how == 0 ? TKeyAction::Click : how == 1 ? TKeyAction::Press : TKeyAction::Release, k);
    } else if (kind < 84) {
      buttons[pick(0, static_cast<int>(buttons.size()) - 1)]->SetFocus();
    } else if (kind < 87) {
      // Never smaller than one pixel while the left button is held: the release must have a
      // point inside the window to go to.
      form->SetClientWidth(pick(leftDown ? 1 : 0, 900));
      form->SetClientHeight(pick(leftDown ? 1 : 0, 400));
    } else if (kind < 91) {
      TqvGlassButton* b = buttons[pick(0, static_cast<int>(buttons.size()) - 1)];
      // Mostly small faces; now and then a huge one, painted once and then made small again
      // (a lingering 2000 x 2000 face would make the session crawl, not find more).
      if (pick(0, 49) == 0) {
        b->SetBounds(b->Left(), b->Top(), pick(1000, 2000), pick(1000, 2000));
        (void)form->Widget()->grab();
      }
      b->SetBounds(b->Left(), b->Top(), pick(0, 120), pick(0, 40));
    } else {
      TqvGlassButton* b = buttons[pick(0, static_cast<int>(buttons.size()) - 1)];
      switch (pick(0, 7)) {
        case 0: b->SetImageIdx(pick(0, 1) ? -5 : 99); break;
        case 1: b->SetImageIdx(pick(-1, 5)); break;
        case 2: b->SetGlossyLevel(static_cast<std::uint8_t>(pick(0, 1) ? 255 : pick(0, 100))); break;
        case 3: b->SetCaption(pick(0, 1) ? std::string() : std::string(1000, static_cast<char>('a' + pick(0, 25)))); break;
        case 4: b->SetShadowStyle(static_cast<TShadowStyle>(pick(0, 2))); break;
        case 5: b->SetDuoStyle(pick(0, 1)); break;
        case 6: b->SetArrow(pick(0, 1)); break;
        case 7: b->SetDown(pick(0, 1)); break;
      }
    }
    if (i % 7 == 0) (void)form->Widget()->grab();  // paints every stale surface
  }
  if (leftDown) SendMouse(*form, TMouseAction::Release, mbLeft, 0, 0);
  ProcessEvents();
  EXPECT_GT(releasesChecked, 0);
  EXPECT_EQ(form->il1, nullptr);
  EXPECT_EQ(form->pmTest, nullptr);
  for (TqvGlassButton* b : buttons) {
    EXPECT_EQ(b->Images(), nullptr);
    EXPECT_EQ(b->DropDownMenu(), nullptr);
  }
  RecordProperty("events", events);
  RecordProperty("popups", popups);
  TPopupMenu::SetPopupHook(nullptr);
  delete form;
}

}  // namespace
