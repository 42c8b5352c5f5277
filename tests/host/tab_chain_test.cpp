// Qt's focus chain follows the controls' tab order through every kind of change, and building a
// form costs work in proportion to its controls: the layout and the tab-order walks visit each
// control a bounded number of times, each component notice goes to a bounded number of
// receivers, and the focus chain is handed each control a bounded number of times.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include <QvControls/host.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvRegister.h>
#include <QvControls/streaming.h>

#include "work_count_p.h"

using namespace qv;

namespace {

// The installed host, with the entries of every tab chain it is handed counted.
class TCountingHost final : public THost {
 public:
  TCountingHost() : FInner(Host()) { SetHost(this); }
  ~TCountingHost() override { SetHost(FInner); }
  std::uint64_t ChainEntries = 0;

  std::unique_ptr<TWindow> CreateWindow(TWinControl& Control) override { return FInner->CreateWindow(Control); }
  void SetTabChain(const std::vector<TWinControl*>& TabOrder) override {
    ChainEntries += TabOrder.size();
    FInner->SetTabChain(TabOrder);
  }
  void PostMessage(TWinControl& Target, std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) override {
    FInner->PostMessage(Target, Msg, WParam, LParam);
  }
  void ProcessPostedMessages() override { FInner->ProcessPostedMessages(); }
  bool SystemColor(int Index, TColor& RGB) override { return FInner->SystemColor(Index, RGB); }
  bool TextAvailable() override { return FInner->TextAvailable(); }
  TSize TextExtent(const TFont& Font, const std::string& Text) override { return FInner->TextExtent(Font, Text); }
  void DrawText(TBitmap& Target, const TFont& Font, const std::string& Text, std::int64_t X, std::int64_t Y,
                const TRect& Clip) override {
    FInner->DrawText(Target, Font, Text, X, Y, Clip);
  }
  TMenuItem* RunPopup(TPopupMenu& Menu, int X, int Y, const std::shared_ptr<bool>& Alive,
                      std::function<void()>& Close) override {
    return FInner->RunPopup(Menu, X, Y, Alive, Close);
  }

 private:
  THost* FInner;
};

TPanel* AddPanel(TForm& form, TWinControl* parent, const std::string& name, bool tabStop) {
  auto* p = new TPanel(&form);
  p->SetName(name);
  p->SetParent(parent);
  p->SetBounds(0, 0, 40, 20);
  p->SetTabStop(tabStop);
  return p;
}

// The tab stops in the order of Qt's focus chain, a ring: from First round to it again.
std::vector<std::string> QtChain(TWinControl& First, const std::map<QWidget*, std::string>& names) {
  std::vector<std::string> out;
  QWidget* start = First.Widget();
  QWidget* w = start;
  do {
    if (w->focusPolicy() != Qt::NoFocus)
      if (auto it = names.find(w); it != names.end()) out.push_back(it->second);
    w = w->nextInFocusChain();
  } while (w && w != start);
  return out;
}

std::vector<std::string> CoreChain(TForm& form) {
  std::vector<TWinControl*> list;
  form.GetTabOrderList(list);
  std::vector<std::string> out;
  for (TWinControl* w : list)
    if (w->TabStop()) out.push_back(w->Name());
  return out;
}

struct TChainStep {
  const char* What;
  std::function<void(std::map<std::string, TPanel*>&, TForm&)> Do;
};

}  // namespace

// a (no tab stop: a0 a1), b (tab stop: b0 b1), c; then each step changes the order somewhere
// and Qt's chain must show the core's order after it.
TEST(TabChain, QtFollowsTheTabOrderAfterEveryChange) {
  TForm form(nullptr);
  std::map<std::string, TPanel*> p;
  auto add = [&](const std::string& name, TWinControl* parent, bool tabStop) {
    p[name] = AddPanel(form, parent, name, tabStop);
  };
  add("a", &form, false);
  add("b", &form, true);
  add("c", &form, true);
  add("b0", p["b"], true);
  add("b1", p["b"], true);
  add("a0", p["a"], true);  // before every tab stop there is
  add("a1", p["a"], true);
  const std::vector<TChainStep> steps{
      {"the last child to the front", [](auto& p, TForm&) { p["b1"]->SetTabOrder(0); }},
      {"a container to the front", [](auto& p, TForm&) { p["c"]->SetTabOrder(0); }},
      {"a container to the end", [](auto& p, TForm&) { p["b"]->SetTabOrder(5); }},
      {"the first tab stop leaves", [](auto& p, TForm&) { p["c"]->SetTabStop(false); }},
      {"and comes back", [](auto& p, TForm&) { p["c"]->SetTabStop(true); }},
      {"a container becomes a tab stop", [](auto& p, TForm&) { p["a"]->SetTabStop(true); }},
      {"a child moves to another container", [](auto& p, TForm&) { p["a0"]->SetParent(p["b"]); }},
      {"a new first control",
       [](auto& p, TForm& form) {
         p["d"] = AddPanel(form, &form, "d", true);
         p["d"]->SetTabOrder(0);
       }},
      {"a child of a container without tab stops",
       [](auto& p, TForm& form) {
         p["e"] = AddPanel(form, &form, "e", false);
         p["e"]->SetTabOrder(0);
         p["e0"] = AddPanel(form, p["e"], "e0", true);
       }},
      {"a container with children joins the form",
       [](auto& p, TForm& form) {
         p["f"] = AddPanel(form, nullptr, "f", false);
         p["f0"] = AddPanel(form, p["f"], "f0", true);
         p["f1"] = AddPanel(form, p["f"], "f1", true);
         p["f"]->SetParent(p["a"]);
       }},
  };
  for (const TChainStep& step : steps) {
    step.Do(p, form);
    std::map<QWidget*, std::string> names;
    for (const auto& [name, panel] : p) names[panel->Widget()] = name;
    const std::vector<std::string> core = CoreChain(form);
    ASSERT_FALSE(core.empty());
    EXPECT_EQ(QtChain(*p[core.front()], names), core) << "after: " << step.What;
  }
}

namespace {

struct TBuildWork {
  std::uint64_t ChildSteps = 0, Notices = 0, ChainEntries = 0;
};

// A form of n glass buttons in rows, each a tab stop with its own caption, and a panel along the
// top; the work of building it and of freeing it. The form's windows are made before the
// buttons come (each one then joins the focus chain as it is added) or after the last one (the
// whole tree gets its windows and its chain at once).
enum class TWindows { First, Last };

TBuildWork BuildForm(int n, TWindows windows) {
  TCountingHost host;
  const detail::TWorkCount before = detail::WorkCount();
  {
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    if (windows == TWindows::First) form.HandleNeeded();
    auto* top = new TPanel(&form);
    top->SetParent(&form);
    top->SetAlign(alTop);
    for (int i = 0; i < n; ++i) {
      auto* b = new TqvGlassButton(&form);
      b->SetParent(&form);
      b->SetBounds(4 + (i % 10) * 78, 40 + (i / 10) * 28, 75, 25);
      b->SetCaption(std::string("Button ").append(std::to_string(i)));
      b->SetTabStop(true);
    }
    if (windows == TWindows::Last) form.HandleNeeded();
  }
  const detail::TWorkCount& after = detail::WorkCount();
  return TBuildWork{after.ChildSteps - before.ChildSteps, after.Notices - before.Notices, host.ChainEntries};
}

}  // namespace

// The same form read from a description: n glass buttons and an anchored panel, every one placed
// once the whole description is read, each named (a name taken twice is refused) and, every
// tenth, given a popup menu by reference. The children visited, and the components whose names
// were compared or indexed.
struct TReadWork {
  std::uint64_t ChildSteps = 0, NameSteps = 0;
};

TReadWork ReadFormWork(int n) {
  RegisterQvControls();
  std::string text = "object Form1: TForm\n  ClientWidth = 800\n  ClientHeight = 600\n";
  text += "  object top: TPanel\n    Align = alTop\n  end\n  object menu: TPopupMenu\n  end\n";
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    text.append("  object b").append(k).append(": TqvGlassButton\n    Left = ").append(std::to_string(4 + (i % 10) * 78));
    text.append("\n    Top = ").append(std::to_string(40 + (i / 10) * 28)).append("\n    Width = 75\n    Height = 25\n");
    text.append("    Caption = 'Button ").append(k).append("'\n    TabStop = True\n");
    if (i % 10 == 0) text.append("    DropDownMenu = MENU\n");
    text.append("  end\n");
  }
  text += "end\n";
  const detail::TWorkCount before = detail::WorkCount();
  TForm form(nullptr);
  ReadComponent(text, form);
  EXPECT_EQ(form.ControlCount(), n + 1);
  auto* first = dynamic_cast<TqvGlassButton*>(form.FindComponent("b0"));
  EXPECT_TRUE(first && first->DropDownMenu() == form.FindComponent("menu"));
  const detail::TWorkCount& after = detail::WorkCount();
  return TReadWork{after.ChildSteps - before.ChildSteps, after.NameSteps - before.NameSteps};
}

TEST(TabChain, ReadingAFormCostsWorkInProportionToItsControls) {
  const TReadWork small = ReadFormWork(250), large = ReadFormWork(2000);
  ASSERT_GT(small.ChildSteps, 0u);
  ASSERT_GT(small.NameSteps, 0u);
  EXPECT_LE(static_cast<double>(large.ChildSteps) / static_cast<double>(small.ChildSteps), 8.5);
  EXPECT_LE(static_cast<double>(large.NameSteps) / static_cast<double>(small.NameSteps), 8.5);
}

TEST(TabChain, BuildingAndFreeingAFormCostsWorkInProportionToItsControls) {
  for (TWindows windows : {TWindows::First, TWindows::Last}) {
    SCOPED_TRACE(windows == TWindows::First ? "windows first" : "windows last");
    const TBuildWork small = BuildForm(250, windows), large = BuildForm(2000, windows);
    ASSERT_GT(small.ChildSteps, 0u);
    ASSERT_GT(small.Notices, 0u);
    ASSERT_GT(small.ChainEntries, 0u);
    // Eight times the controls: at most a little more than eight times the work.
    EXPECT_LE(static_cast<double>(large.ChildSteps) / static_cast<double>(small.ChildSteps), 8.5);
    EXPECT_LE(static_cast<double>(large.Notices) / static_cast<double>(small.Notices), 8.5);
    EXPECT_LE(static_cast<double>(large.ChainEntries) / static_cast<double>(small.ChainEntries), 8.5);
  }
}
