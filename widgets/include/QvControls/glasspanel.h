// qv::GlassPanel: a container painted with a four-colour gradient that breaks sharply at the
// middle row, an optional bottom line and a one-pixel frame. Its children are placed with any Qt
// layout; a qv::GlassButton on it shows the gradient through its glass, and takes from the
// panel's palette a caption colour that reads on the gradient (white on a dark one, black on a
// light one) unless it has a palette, a style sheet or a text colour of its own.
#pragma once

#include <QColor>
#include <QScopedPointer>
#include <QWidget>

#include "qvwidgets_export.h"

namespace qv {

class GlassPanelPrivate;

class QV_WIDGETS_EXPORT GlassPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor color1 READ color1 WRITE setColor1 NOTIFY color1Changed DESIGNABLE true)
  Q_PROPERTY(QColor color2 READ color2 WRITE setColor2 NOTIFY color2Changed DESIGNABLE true)
  Q_PROPERTY(QColor color3 READ color3 WRITE setColor3 NOTIFY color3Changed DESIGNABLE true)
  Q_PROPERTY(QColor color4 READ color4 WRITE setColor4 NOTIFY color4Changed DESIGNABLE true)
  Q_PROPERTY(QColor colorFrame READ colorFrame WRITE setColorFrame NOTIFY colorFrameChanged DESIGNABLE true)
  Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY bottomColorChanged DESIGNABLE true)
  Q_PROPERTY(bool center READ center WRITE setCenter NOTIFY centerChanged DESIGNABLE true)
  Q_PROPERTY(bool bottomLine READ bottomLine WRITE setBottomLine NOTIFY bottomLineChanged DESIGNABLE true)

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

 Q_SIGNALS:
  void color1Changed(const QColor& color);
  void color2Changed(const QColor& color);
  void color3Changed(const QColor& color);
  void color4Changed(const QColor& color);
  void colorFrameChanged(const QColor& color);
  void bottomColorChanged(const QColor& color);
  void centerChanged(bool on);
  void bottomLineChanged(bool on);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void updateButtonText();
  Q_DISABLE_COPY(GlassPanel)
  QScopedPointer<GlassPanelPrivate> d;
};

}  // namespace qv
