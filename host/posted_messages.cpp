// Posted messages: each one is a Qt event queued for the target control's widget, so it runs
// from the event loop in the order of posting, and is dropped if the control is freed first.
#include <QCoreApplication>

#include "qvwidget_p.h"

namespace qv {

TPostedMessageEvent::TPostedMessageEvent(TQvWidget* target, std::uint32_t msg, std::intptr_t wparam,
                                         std::intptr_t lparam)
    : QEvent(EventType()), Target(target), Msg(msg), WParam(wparam), LParam(lparam) {}

QEvent::Type TPostedMessageEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostQtMessage(TWinControl& Target, std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) {
  if (!QCoreApplication::instance()) return;
  auto* widget = dynamic_cast<TQvWidget*>(Target.Widget());
  if (!widget) return;
  QCoreApplication::postEvent(widget, new TPostedMessageEvent(widget, Msg, WParam, LParam));
}

void ProcessPostedQtMessages() {
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, TPostedMessageEvent::EventType());
}

}  // namespace qv
