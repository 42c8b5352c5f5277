// Ownership: an owner frees its components last created first and is told, free notifications
// across owners both ways, the designing and loading states, and a parent freeing its children
// (owned by it or not) once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include "control_probe.h"

using namespace qv;
using namespace controltest;

namespace {

std::vector<std::string>* gFreed = nullptr;

class TTracked : public TComponent {
 public:
  explicit TTracked(TComponent* AOwner, const std::string& name) : TComponent(AOwner) { SetName(name); }
  ~TTracked() override {
    if (gFreed) gFreed->push_back(Name());
  }
  std::vector<std::string> Removed;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Removed.push_back(AComponent->Name());
  }
};

TEST(Components, OwnerFreesLastFirstAndIsTold) {
  std::vector<std::string> freed;
  gFreed = &freed;
  {
    auto* owner = new TTracked(nullptr, "owner");
    auto* a = new TTracked(owner, "a");
    auto* b = new TTracked(owner, "b");
    auto* inner = new TTracked(a, "inner");
    new TTracked(owner, "c");
    a->FreeNotification(b);  // a keeps a pointer to its sibling b
    EXPECT_EQ(owner->FindComponent("B"), b);  // names compare without case
    EXPECT_EQ(owner->FindComponent("inner"), nullptr);  // only the owner's own components
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Removed, std::vector<std::string>{"b"});
    EXPECT_EQ(a->Removed, std::vector<std::string>{"b"});
    EXPECT_TRUE(inner->Removed.empty());  // siblings and their components hear only what they asked for
    delete owner;
  }
  gFreed = nullptr;
  // Each destructor notes its name before its own components go: c before a (last created
  // first), and a before the inner one it owns.
  EXPECT_EQ(freed, (std::vector<std::string>{"b", "owner", "c", "a", "inner"}));
}

TEST(Components, FreeNotificationWorksAcrossOwnersBothWays) {
  auto* ownerA = new TTracked(nullptr, "ownerA");
  auto* ownerB = new TTracked(nullptr, "ownerB");
  auto* watcher = new TTracked(ownerA, "watcher");
  auto* menu = new TTracked(ownerB, "menu");
  watcher->FreeNotification(menu);
  delete menu;
  EXPECT_EQ(watcher->Removed, std::vector<std::string>{"menu"});

  // The watcher goes first: the watched one must not reach it later (ASan would see it).
  auto* list = new TTracked(ownerB, "list");
  auto* watcher2 = new TTracked(ownerA, "watcher2");
  watcher2->FreeNotification(list);
  delete watcher2;
  delete list;

  // Removed again: no notice.
  auto* other = new TTracked(ownerB, "other");
  watcher->FreeNotification(other);
  watcher->RemoveFreeNotification(other);
  watcher->Removed.clear();
  delete other;
  EXPECT_TRUE(watcher->Removed.empty());
  delete ownerA;
  delete ownerB;
}

TEST(Components, DesigningPropagatesAndLoadedEndsLoading) {
  TTracked owner(nullptr, "owner");
  auto* a = new TTracked(&owner, "a");
  owner.SetComponentState(csDesigning, true);
  EXPECT_TRUE(a->HasState(csDesigning));
  auto* b = new TTracked(&owner, "b");  // joins a designing owner
  EXPECT_TRUE(b->HasState(csDesigning));
  owner.SetComponentState(csDesigning, false);
  EXPECT_FALSE(a->HasState(csDesigning) || b->HasState(csDesigning));
  a->SetComponentState(csLoading, true);
  a->Loaded();
  EXPECT_FALSE(a->HasState(csLoading));
}

TEST(Components, FreeingAParentFreesItsAttachedChildrenOnce) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  std::vector<std::string> log;
  TProbe* child = MakeProbe(form, panel, "child", Rect(0, 0, 10, 10), &log);
  TProbe* grandchild = MakeProbe(form, child, "grandchild", Rect(0, 0, 5, 5), &log);
  TProbe* moved = MakeProbe(form, panel, "moved", Rect(0, 0, 10, 10), &log);
  moved->SetParent(form);  // no longer attached to the panel
  ShowAndActivate(*form);
  grandchild->SetFocus();
  EXPECT_EQ(form->ActiveControl(), grandchild);
  EXPECT_EQ(form->ComponentCount(), 4);
  delete panel;
  EXPECT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0), moved);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->ControlCount(), 1);
  std::vector<TWinControl*> list;
  form->GetTabOrderList(list);
  EXPECT_EQ(list, std::vector<TWinControl*>{moved});
  delete form;  // frees `moved` only
}

TEST(Components, AnOwnerThatIsAlsoTheParentFreesEachChildOnce) {
  auto* panel = new TPanel(nullptr);
  auto* a = new TProbe(panel);
  a->SetParent(panel);
  auto* b = new TProbe(panel);
  b->SetParent(a);
  EXPECT_EQ(panel->ComponentCount(), 2);
  delete panel;
}

}  // namespace
