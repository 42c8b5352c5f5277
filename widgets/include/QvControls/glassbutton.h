// qv::GlassButton: the glass push button as a Qt button. The face is composed over whatever the
// parent widget shows under the button: a tinted body with an optional gloss band, a frame whose
// colour follows the background, a focus glow, a bevel when pressed, an optional drop-down arrow
// section, and the icon, the caption and the arrow with a blurred glow or drop shadow.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QScopedPointer>

#include "qvwidgets_export.h"

class QMenu;

namespace qv {

class GlassButtonPrivate;

class QV_WIDGETS_EXPORT GlassButton : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor)
  Q_PROPERTY(QColor colorDown READ colorDown WRITE setColorDown)
  Q_PROPERTY(QColor colorFrame READ colorFrame WRITE setColorFrame)
  Q_PROPERTY(QColor colorFocused READ colorFocused WRITE setColorFocused)
  Q_PROPERTY(QColor colorShadow READ colorShadow WRITE setColorShadow)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
  Q_PROPERTY(bool glossy READ glossy WRITE setGlossy)
  Q_PROPERTY(int glossyLevel READ glossyLevel WRITE setGlossyLevel)
  Q_PROPERTY(bool arrow READ arrow WRITE setArrow)
  Q_PROPERTY(bool duoStyle READ duoStyle WRITE setDuoStyle)
  Q_PROPERTY(bool singleBorder READ singleBorder WRITE setSingleBorder)
  Q_PROPERTY(int imageOffset READ imageOffset WRITE setImageOffset)
  Q_PROPERTY(int imageSpacing READ imageSpacing WRITE setImageSpacing)
  Q_PROPERTY(ShadowStyle shadowStyle READ shadowStyle WRITE setShadowStyle)
  Q_PROPERTY(Qt::Alignment dropDownAlignment READ dropDownAlignment WRITE setDropDownAlignment)

 public:
  enum ShadowStyle { NoShadow, Glow, Drop };
  Q_ENUM(ShadowStyle)

  explicit GlassButton(QWidget* parent = nullptr);
  explicit GlassButton(const QString& text, QWidget* parent = nullptr);
  ~GlassButton() override;

  QColor color() const;
  void setColor(const QColor& c);
  QColor colorDown() const;
  void setColorDown(const QColor& c);
  QColor colorFrame() const;
  void setColorFrame(const QColor& c);
  QColor colorFocused() const;
  void setColorFocused(const QColor& c);
  QColor colorShadow() const;
  void setColorShadow(const QColor& c);
  QColor textColor() const;
  void setTextColor(const QColor& c);
  bool glossy() const;
  void setGlossy(bool on);
  // 0 to 100; values outside are clamped.
  int glossyLevel() const;
  void setGlossyLevel(int level);
  bool arrow() const;
  void setArrow(bool on);
  bool duoStyle() const;
  void setDuoStyle(bool on);
  bool singleBorder() const;
  void setSingleBorder(bool on);
  int imageOffset() const;
  void setImageOffset(int offset);
  int imageSpacing() const;
  void setImageSpacing(int spacing);
  ShadowStyle shadowStyle() const;
  void setShadowStyle(ShadowStyle style);
  // Where the drop-down menu opens under the button: Qt::AlignLeft (its left edges together),
  // Qt::AlignRight (its right edges together) or Qt::AlignHCenter (centred under it).
  Qt::Alignment dropDownAlignment() const;
  void setDropDownAlignment(Qt::Alignment alignment);

  // The drop-down menu (not owned).
  QMenu* menu() const;
  void setMenu(QMenu* menu);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public Q_SLOTS:
  // Opens the drop-down menu under the button, as the arrow section or Up/Down do.
  void showMenu();

 Q_SIGNALS:
  // Just before the drop-down menu opens: a slot may still change the menu or its alignment.
  void aboutToShowMenu();
  void mouseEntered();
  void mouseLeft();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  Q_DISABLE_COPY(GlassButton)
  QScopedPointer<GlassButtonPrivate> d;
  friend class GlassButtonPrivate;
};

}  // namespace qv
