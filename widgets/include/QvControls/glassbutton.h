// qv::GlassButton: the glass push button as a Qt push button. The face is composed over whatever
// Qt painted under the button: a tinted body with an optional gloss band, a frame whose colour
// follows the background, a focus glow, a bevel when pressed, an optional drop-down arrow
// section, and the icon, the caption and the arrow with a blurred glow or drop shadow.
//
// It is a QPushButton: QDialog and QDialogButtonBox take it as a default button (default,
// autoDefault), and menu(), setMenu() and accessibility behave as QPushButton's, with the split
// (duoStyle) button opening the menu from its arrow section only.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QScopedPointer>

#include "qvwidgets_export.h"

class QMenu;

namespace qv {

class GlassButtonPrivate;

class QV_WIDGETS_EXPORT GlassButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged DESIGNABLE true)
  Q_PROPERTY(QColor colorDown READ colorDown WRITE setColorDown NOTIFY colorDownChanged DESIGNABLE true)
  Q_PROPERTY(QColor colorFrame READ colorFrame WRITE setColorFrame NOTIFY colorFrameChanged DESIGNABLE true)
  Q_PROPERTY(QColor colorFocused READ colorFocused WRITE setColorFocused NOTIFY colorFocusedChanged DESIGNABLE true)
  Q_PROPERTY(QColor colorShadow READ colorShadow WRITE setColorShadow RESET unsetColorShadow NOTIFY
                 colorShadowChanged DESIGNABLE true)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor RESET unsetTextColor NOTIFY textColorChanged
                 DESIGNABLE true)
  Q_PROPERTY(bool glossy READ glossy WRITE setGlossy NOTIFY glossyChanged DESIGNABLE true)
  Q_PROPERTY(int glossyLevel READ glossyLevel WRITE setGlossyLevel NOTIFY glossyLevelChanged DESIGNABLE true)
  Q_PROPERTY(bool arrow READ arrow WRITE setArrow NOTIFY arrowChanged DESIGNABLE true)
  Q_PROPERTY(bool duoStyle READ duoStyle WRITE setDuoStyle NOTIFY duoStyleChanged DESIGNABLE true)
  Q_PROPERTY(bool singleBorder READ singleBorder WRITE setSingleBorder NOTIFY singleBorderChanged DESIGNABLE true)
  Q_PROPERTY(int imageOffset READ imageOffset WRITE setImageOffset NOTIFY imageOffsetChanged DESIGNABLE true)
  Q_PROPERTY(int imageSpacing READ imageSpacing WRITE setImageSpacing NOTIFY imageSpacingChanged DESIGNABLE true)
  Q_PROPERTY(ShadowStyle shadowStyle READ shadowStyle WRITE setShadowStyle NOTIFY shadowStyleChanged DESIGNABLE true)
  Q_PROPERTY(Qt::Alignment dropDownAlignment READ dropDownAlignment WRITE setDropDownAlignment NOTIFY
                 dropDownAlignmentChanged DESIGNABLE true)

 public:
  // Any other value set through the property system (a form, a script) is taken as Glow.
  enum ShadowStyle : int { NoShadow, Glow, Drop };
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
  // The glow or drop shadow: until set, black under a light caption (luminance above one half)
  // and white under a dark one.
  QColor colorShadow() const;
  void setColorShadow(const QColor& c);
  void unsetColorShadow();
  // The caption: until set, the palette's ButtonText (so a style sheet's color: reaches it); the
  // palette's disabled ButtonText while disabled.
  QColor textColor() const;
  void setTextColor(const QColor& c);
  void unsetTextColor();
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

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public Q_SLOTS:
  // Opens the drop-down menu under the button, as a press, Space or (with an arrow) Up/Down do.
  // A request while the menu is open is dropped.
  void showMenu();

 Q_SIGNALS:
  // Just before the drop-down menu opens: a slot may still change the menu or its alignment.
  void aboutToShowMenu();
  void mouseEntered();
  void mouseLeft();
  void colorChanged(const QColor& color);
  void colorDownChanged(const QColor& color);
  void colorFrameChanged(const QColor& color);
  void colorFocusedChanged(const QColor& color);
  void colorShadowChanged(const QColor& color);
  void textColorChanged(const QColor& color);
  void glossyChanged(bool on);
  void glossyLevelChanged(int level);
  void arrowChanged(bool on);
  void duoStyleChanged(bool on);
  void singleBorderChanged(bool on);
  void imageOffsetChanged(int offset);
  void imageSpacingChanged(int spacing);
  void shadowStyleChanged(qv::GlassButton::ShadowStyle style);
  void dropDownAlignmentChanged(Qt::Alignment alignment);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool hitButton(const QPoint& pos) const override;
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
