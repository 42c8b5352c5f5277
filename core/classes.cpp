// Components: ownership (an owner frees what it owns, last created first), lookup by name, the
// component state flags and the notices sent to owners and to free-notification links.
#include <QvControls/classes.h>

#include <algorithm>
#include <cctype>

#include "list_erase_p.h"
#include "work_count_p.h"

namespace qv {

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// The order matters: the free-notification links are cut (and their holders told) first, so no
// holder keeps a pointer into what follows; then the owned components go, last created first;
// finally the owner takes this component out of its list and is told.
TComponent::~TComponent() {
  FComponentState |= csDestroying;
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    detail::EraseFromBack(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
  while (!FComponents.empty()) delete FComponents.back();  // each one leaves the list itself
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& AName) { FName = AName; }

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  TComponent* found = nullptr;
  std::uint64_t steps = 0;
  for (TComponent* c : FComponents) {
    ++steps;
    if (SameText(c->FName, AName)) {
      found = c;
      break;
    }
  }
  detail::CountNameSteps(steps);
  return found;
}

void TComponent::SetComponentState(TComponentStateFlag f, bool on) {
  if (on)
    FComponentState |= f;
  else
    FComponentState &= static_cast<TComponentState>(~f);
  if (f == csDesigning)
    for (TComponent* c : FComponents) c->SetComponentState(csDesigning, on);
}

// The link goes both ways, so whichever of the two is freed first cuts it on both sides.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  detail::EraseFromBack(FFreeNotifies, AComponent);
  detail::EraseFromBack(AComponent->FFreeNotifies, this);
}

void TComponent::Loaded() { FComponentState &= static_cast<TComponentState>(~(csLoading | csReading)); }

// Only this component hears: the notices are not passed on to the owned components, so that
// adding or freeing one of n components costs the same whatever n is. A component that keeps a
// pointer to another one asks for its removal notice with FreeNotification.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  detail::CountNotices(1);
  if (Operation == opRemove && AComponent) detail::EraseFromBack(FFreeNotifies, AComponent);
}

void TComponent::InsertComponent(TComponent* c) {
  c->FOwner = this;
  FComponents.push_back(c);
  if (HasState(csDesigning)) c->SetComponentState(csDesigning, true);
  Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
  detail::EraseFromBack(FComponents, c);
  c->FOwner = nullptr;
  NotifyRemoval(c);
}

void TComponent::NotifyRemoval(TComponent* c) { Notification(c, opRemove); }

}  // namespace qv
