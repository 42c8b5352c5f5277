// Placing children (Align, Anchors), the tab order, and moving the focus through it.
#include <algorithm>
#include <cstdint>

#include <QvControls/controls.h>
#include <QvControls/forms.h>
#include <QvControls/host.h>

#include "work_count_p.h"

namespace qv {

detail::TWorkCount& detail::WorkCount() {
  static TWorkCount count;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Anchors and alignment

// akRight without akLeft keeps the distance to the parent's right edge (with akLeft too, the
// width follows instead); akBottom likewise. The distances are measured against the parent's
// DesignSize when it has one, else its client size.
void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  const TSize design = FParent->FDesignSize;
  const bool hasDesign = design.cx > 0 || design.cy > 0;
  const int refW = hasDesign ? design.cx : FParent->ClientWidth();
  const int refH = hasDesign ? design.cy : FParent->ClientHeight();
  // In 64 bits and saturated: bounds may be anything an int holds.
  auto distance = [](std::int64_t ref, std::int64_t pos, std::int64_t size) {
    return static_cast<int>(std::clamp<std::int64_t>(ref - (pos + size), INT32_MIN, INT32_MAX));
  };
  FAnchorRight = distance(refW, FLeft, FWidth);
  FAnchorBottom = distance(refH, FTop, FHeight);
}

bool TWinControl::ChildrenLoading() const {
  return std::any_of(FControls.begin(), FControls.end(), [](TControl* c) { return c->HasState(csLoading); });
}

// Order of placing: alTop, alBottom, alLeft, alRight, alClient, each group in the order of its
// position (top by Top, bottom by bottom edge from below, left by Left, right by right edge from
// the right), ties in creation order; then the anchored children with alNone.
void TWinControl::Realign() {
  if (FAligning || HasState(csDestroying)) return;
  if (HasState(csLoading) || ChildrenLoading()) {
    FRealignWaiting = true;  // done when the loading ends (Loaded)
    return;
  }
  FRealignWaiting = false;
  FAligning = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{FAligning};

  TRect r = ClientRect();
  auto group = [this](TAlign a) {
    std::vector<TControl*> g;
    detail::CountChildSteps(FControls.size());
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) g.push_back(c);
    return g;
  };

  auto tops = group(alTop);
  std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) { return a->FTop < b->FTop; });
  for (TControl* c : tops) {
    c->SetBounds(r.Left, r.Top, r.Width(), c->FHeight);
    r.Top += c->FHeight;
  }
  auto bottoms = group(alBottom);
  std::stable_sort(bottoms.begin(), bottoms.end(),
                   [](TControl* a, TControl* b) { return a->FTop + a->FHeight > b->FTop + b->FHeight; });
  for (TControl* c : bottoms) {
    c->SetBounds(r.Left, r.Bottom - c->FHeight, r.Width(), c->FHeight);
    r.Bottom -= c->FHeight;
  }
  const int bandHeight = std::max(0, r.Height());
  auto lefts = group(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), [](TControl* a, TControl* b) { return a->FLeft < b->FLeft; });
  for (TControl* c : lefts) {
    c->SetBounds(r.Left, r.Top, c->FWidth, bandHeight);
    r.Left += c->FWidth;
  }
  auto rights = group(alRight);
  std::stable_sort(rights.begin(), rights.end(),
                   [](TControl* a, TControl* b) { return a->FLeft + a->FWidth > b->FLeft + b->FWidth; });
  for (TControl* c : rights) {
    c->SetBounds(r.Right - c->FWidth, r.Top, c->FWidth, bandHeight);
    r.Right -= c->FWidth;
  }
  for (TControl* c : group(alClient)) c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), bandHeight);

  const int pw = ClientWidth(), ph = ClientHeight();
  detail::CountChildSteps(FControls.size());
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (c->FAlign != alNone) continue;
    int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
    // edge - distance - other, in 64 bits and saturated to an int
    auto rest = [](std::int64_t edge, std::int64_t distance, std::int64_t other) {
      return static_cast<int>(std::clamp<std::int64_t>(edge - distance - other, INT32_MIN, INT32_MAX));
    };
    if (c->FAnchors & akRight) {
      if (c->FAnchors & akLeft)
        w = std::max(0, rest(pw, c->FAnchorRight, l));
      else
        l = rest(pw, c->FAnchorRight, w);
    }
    if (c->FAnchors & akBottom) {
      if (c->FAnchors & akTop)
        h = std::max(0, rest(ph, c->FAnchorBottom, t));
      else
        t = rest(ph, c->FAnchorBottom, h);
    }
    c->SetBounds(l, t, w, h);
  }
  // From now on the anchor distances refer to the present client size.
  if (FDesignSize.cx > 0 || FDesignSize.cy > 0) FDesignSize = TSize{pw, ph};
}

// ---------------------------------------------------------------------------------------------
// Tab order

int TWinControl::TabOrder() const {
  if (!FParent) return FTabOrderWanted;
  if (FTabOrderWanted >= 0) return FTabOrderWanted;
  const auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int v) {
  if (!FParent || HasState(csLoading) || FParent->HasState(csLoading)) {
    FTabOrderWanted = v < 0 ? -1 : v;
    return;
  }
  auto& list = FParent->FTabList;
  std::erase(list, this);
  const int pos = std::clamp(v, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + pos, this);
  SyncTabChain();
}

namespace {

// The last tab stop of Control's tree in tab order (Control itself comes first in it), the first
// one, or nullptr.
TWinControl* LastTabStopIn(TWinControl* Control) {
  const auto& list = Control->TabList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    detail::CountChildSteps(1);
    if (TWinControl* found = LastTabStopIn(*it)) return found;
  }
  return Control->TabStop() ? Control : nullptr;
}

TWinControl* FirstTabStopIn(TWinControl* Control) {
  if (Control->TabStop()) return Control;
  for (TWinControl* c : Control->TabList()) {
    detail::CountChildSteps(1);
    if (TWinControl* found = FirstTabStopIn(c)) return found;
  }
  return nullptr;
}

// Control's place in its parent's tab list, searched from the end, where new children go.
std::vector<TWinControl*>::const_iterator PlaceInParent(const TWinControl* Control) {
  const auto& list = Control->Parent()->TabList();
  auto it = list.end();
  while (it != list.begin()) {
    --it;
    detail::CountChildSteps(1);
    if (*it == Control) return it;
  }
  return list.end();
}

}  // namespace

// The tab stop before this control in its top parent's tab order list, and the one after this
// control's tree: each walks from this control outwards only as far as the nearest tab stop.
TWinControl* TWinControl::TabStopBefore() const {
  for (const TWinControl* c = this; c->FParent; c = c->FParent) {
    const auto& list = c->FParent->FTabList;
    for (auto it = PlaceInParent(c); it != list.begin() && it != list.end();)
      if (TWinControl* found = LastTabStopIn(*--it)) return found;
    if (c->FParent->FParent && c->FParent->FTabStop) return c->FParent;
  }
  return nullptr;
}

TWinControl* TWinControl::TabStopAfter() const {
  for (const TWinControl* c = this; c->FParent; c = c->FParent) {
    const auto& list = c->FParent->FTabList;
    auto it = PlaceInParent(c);
    if (it == list.end()) continue;
    for (++it; it != list.end(); ++it)
      if (TWinControl* found = FirstTabStopIn(*it)) return found;
  }
  return nullptr;
}

// The focus chain already follows the tab order everywhere but at this control's tree, so only
// that tree is threaded in, after the tab stop before it, and the tab stop after it follows. A
// tree without tab stops has no place in the chain. Without a tab stop before it, the tree and
// everything after it are threaded again: the window system's chain only places a widget after
// another.
void TWinControl::SyncTabChain() {
  THost* host = Host();
  if (!host) return;
  TWinControl* root = this;
  while (root->Parent()) root = root->Parent();
  // A tree without windows has no chain yet: it is threaded whole when its windows are made.
  if (!FWindow || root->HasState(csLoading) || root->HasState(csDestroying)) return;
  std::vector<TWinControl*> chain;
  if (root != this) {
    if (!FirstTabStopIn(this)) return;
    chain.push_back(this);
  }
  TWinControl* before = root != this ? TabStopBefore() : nullptr;
  if (before) chain.insert(chain.begin(), before);
  GetTabOrderList(chain);
  if (before) {
    if (TWinControl* after = TabStopAfter()) chain.push_back(after);
  } else {
    for (const TWinControl* c = this; c->FParent; c = c->FParent) {
      const auto& list = c->FParent->FTabList;
      for (auto it = PlaceInParent(c); it != list.end() && ++it != list.end();) {
        chain.push_back(*it);
        (*it)->GetTabOrderList(chain);
      }
    }
  }
  host->SetTabChain(chain);
}

// The children that wished for a position while loading take it (in the order of their wishes,
// ties in creation order); the others keep their order and fill the places in between.
void TWinControl::FixupTabList() {
  std::vector<TWinControl*> placed;
  for (TWinControl* w : FTabList)
    if (w->FTabOrderWanted >= 0) placed.push_back(w);
  if (placed.empty()) return;
  std::erase_if(FTabList, [](TWinControl* w) { return w->FTabOrderWanted >= 0; });
  std::stable_sort(placed.begin(), placed.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FTabOrderWanted < b->FTabOrderWanted; });
  for (TWinControl* w : placed) {
    const auto pos = std::min(static_cast<std::size_t>(w->FTabOrderWanted), FTabList.size());
    FTabList.insert(FTabList.begin() + static_cast<std::ptrdiff_t>(pos), w);
    w->FTabOrderWanted = -1;
  }
  SyncTabChain();
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  detail::CountChildSteps(FTabList.size());
  for (TWinControl* w : FTabList) {
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

// ---------------------------------------------------------------------------------------------
// Focus

bool TWinControl::Focused() const { return FWindow && FWindow->HasFocus(); }

bool TWinControl::CanFocus() const {
  for (const TWinControl* p = this; p; p = p->FParent)
    if (!p->FVisible || !p->FEnabled) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (TForm* form = GetParentForm(this); form && form != this) form->FActiveControl = this;
  HandleNeeded();
  if (FWindow) FWindow->SetFocus();
}

// Goes round the tab order list from CurControl (from the end when CurControl is not in it) and
// stops at the first control that can take the focus and, with CheckTabStop, is a tab stop. A
// container without TabStop is passed over either way. CurControl itself comes last.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  const int start = it != list.end() ? static_cast<int>(it - list.begin()) : (GoForward ? n - 1 : 0);
  int i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    const bool container = !c->TabStop() && !c->FTabList.empty();
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && !container) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop)) next->SetFocus();
}

}  // namespace qv
