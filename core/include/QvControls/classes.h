// Objects and components: names, ownership (an owner frees its components with itself), the
// loading and design states, and the notification sent when a component goes away.
#pragma once

#include <QvControls/export.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Identifiers (of components, classes, properties, colours, keys) compare without regard to
// ASCII case: CompareText orders them (< 0, 0, > 0), SameText tells whether they match.
QV_EXPORT int CompareText(std::string_view a, std::string_view b);
QV_EXPORT bool SameText(std::string_view a, std::string_view b);

class QV_EXPORT TObject {
 public:
  virtual ~TObject() = default;
  // The registered class name ("TqvGlassButton"); set by each class that can be streamed.
  virtual const char* ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TComponentStateFlag : std::uint16_t {
  csLoading = 0x0001,
  csReading = 0x0002,
  csWriting = 0x0004,
  csDestroying = 0x0008,
  csDesigning = 0x0010,
};
using TComponentState = std::uint16_t;

enum TOperation : std::uint8_t { opInsert, opRemove };

class QV_EXPORT TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  // Sends opRemove to every component registered with FreeNotification, frees the owned
  // components, last created first, then sends opRemove to the owner.
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return "TComponent"; }

  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& AName);
  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int i) const { return FComponents[static_cast<std::size_t>(i)]; }
  TComponent* FindComponent(const std::string& AName) const;  // among the owned components, by name

  TComponentState ComponentState() const { return FComponentState; }
  bool HasState(TComponentStateFlag f) const { return (FComponentState & f) != 0; }
  void SetComponentState(TComponentStateFlag f, bool on);  // also applied to owned components for csDesigning

  std::intptr_t Tag() const { return FTag; }
  void SetTag(std::intptr_t t) { FTag = t; }

  // Ask to be told (Notification with opRemove) when AComponent is freed, whoever owns it.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called after a form description has set every property and resolved every reference.
  virtual void Loaded();

 protected:
  // AComponent, one of this component's own, was inserted or is being removed; or AComponent,
  // registered with FreeNotification, is being freed (opRemove). Siblings are not told.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  void NotifyRemoval(TComponent* c);

  std::string FName;
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState = 0;
  std::intptr_t FTag = 0;
};

}  // namespace qv
