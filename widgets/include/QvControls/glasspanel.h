// qv::GlassPanel: a container painted with a four-colour gradient that breaks sharply at the
// middle row, an optional bottom line and a one-pixel frame. Its children are placed with any Qt
// layout; a qv::GlassButton on it shows the gradient through its glass.
#pragma once

#include <QColor>
#include <QScopedPointer>
#include <QWidget>

#include "qvwidgets_export.h"

namespace qv {

class GlassPanelPrivate;

class QV_WIDGETS_EXPORT GlassPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor color1 READ color1 WRITE setColor1)
  Q_PROPERTY(QColor color2 READ color2 WRITE setColor2)
  Q_PROPERTY(QColor color3 READ color3 WRITE setColor3)
  Q_PROPERTY(QColor color4 READ color4 WRITE setColor4)
  Q_PROPERTY(QColor colorFrame READ colorFrame WRITE setColorFrame)
  Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor)
  Q_PROPERTY(bool center READ center WRITE setCenter)
  Q_PROPERTY(bool bottomLine READ bottomLine WRITE setBottomLine)

 public:
  explicit GlassPanel(QWidget* parent = nullptr);
  ~GlassPanel() override;

  // The upper half runs from color1 to color2, the lower half from color3 to color4.
  QColor color1() const;
  void setColor1(const QColor& c);
  QColor color2() const;
  void setColor2(const QColor& c);
  QColor color3() const;
  void setColor3(const QColor& c);
  QColor color4() const;
  void setColor4(const QColor& c);
  QColor colorFrame() const;
  void setColorFrame(const QColor& c);
  QColor bottomColor() const;
  void setBottomColor(const QColor& c);
  // The horizontal ramp peaks in the middle column instead of running left to right.
  bool center() const;
  void setCenter(bool on);
  bool bottomLine() const;
  void setBottomLine(bool on);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Q_DISABLE_COPY(GlassPanel)
  QScopedPointer<GlassPanelPrivate> d;
};

}  // namespace qv
