// Accessibility on Qt: a factory gives the controls' widgets a QAccessibleWidget that takes its
// role, name, description and states from the control's AccessibleInfo, and offers the press
// action where the control has one. Controls with the Default role keep Qt's plain description.
#include <QAccessible>
#include <QAccessibleWidget>

#include "qvwidget_p.h"

namespace qv {

namespace {

QAccessible::Role QtRole(TAccessibleRole r) {
  switch (r) {
    case TAccessibleRole::PushButton: return QAccessible::Button;
    case TAccessibleRole::Grouping: return QAccessible::Grouping;
    default: return QAccessible::Client;
  }
}

// Qt keeps one interface per widget for the widget's lifetime. A control going away detaches
// its widget before freeing it, so every answer checks that the control is still there and
// otherwise falls back on the plain widget's.
class TQvAccessible : public QAccessibleWidget {
 public:
  explicit TQvAccessible(TQvWidget* w) : QAccessibleWidget(w, QtRole(w->Control()->AccessibleInfo().Role)) {}

  QAccessible::Role role() const override {
    const TWinControl* c = Control();
    return c ? QtRole(c->AccessibleInfo().Role) : QAccessibleWidget::role();
  }

  // A name or description the Qt program set on the widget itself wins over the control's.
  QString text(QAccessible::Text t) const override {
    const TWinControl* c = Control();
    if (!c) return QAccessibleWidget::text(t);
    switch (t) {
      case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return QString::fromStdString(c->AccessibleInfo().Name);
      case QAccessible::Description:
        if (!widget()->accessibleDescription().isEmpty()) return widget()->accessibleDescription();
        return QString::fromStdString(c->AccessibleInfo().Description);
      default: return QAccessibleWidget::text(t);
    }
  }

  // Visibility and position come from the widget; the rest from the control. A control inside
  // a disabled parent is unavailable too.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const TWinControl* c = Control();
    if (!c) return s;
    const TAccessibleInfo info = c->AccessibleInfo();
    s.focusable = info.Focusable;
    s.focused = info.Focused;
    s.pressed = info.Pressed;
    s.hasPopup = info.HasPopup;
    s.disabled = info.Unavailable || !widget()->isEnabled();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (CanPress()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction()) {
      if (CanPress()) Control()->AccessiblePress();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() && CanPress()) return {QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  TWinControl* Control() const { return static_cast<TQvWidget*>(widget())->Control(); }
  bool CanPress() const {
    const TWinControl* c = Control();
    return c && widget()->isEnabled() && c->AccessibleInfo().CanPress;
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className != QLatin1String(TQvWidget::staticMetaObject.className())) return nullptr;
  auto* w = qobject_cast<TQvWidget*>(object);
  if (!w || !w->Control() || w->Control()->AccessibleInfo().Role == TAccessibleRole::Default) return nullptr;
  return new TQvAccessible(w);
}

}  // namespace

void InstallAccessibleFactory() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

}  // namespace qv
