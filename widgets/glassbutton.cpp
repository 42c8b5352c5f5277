// qv::GlassButton: construction, the properties, the size hints and the paint.
#include "QvControls/glassbutton.h"

#include <QPaintEvent>

#include <algorithm>

#include "facepaint_p.h"
#include "glassbutton_metrics_p.h"
#include "glassbutton_p.h"

namespace qv {

using detail::ToQColor;
using detail::ToTColor;

TGlassFaceState GlassButtonPrivate::FaceState() {
  TGlassFaceState s;
  s.Width = q->width();
  s.Height = q->height();
  s.HasParent = true;
  s.Focused = q->hasFocus();
  const bool enabled = q->isEnabled();
  if (!enabled || s.Width <= 0) {
    s.BtnIdx = -1;
  } else if (arrowKeyHeld || q->isDown()) {
    s.BtnIdx = heldSection;
    s.ButtonDown = true;
  } else {
    s.BtnIdx = hovered ? SectionAt(std::clamp(hoverX, 0, s.Width - 1)) : -1;
  }
  s.PopupOpen = menuOpen;
  s.SingleBorder = singleBorder;
  s.Glossy = glossy;
  s.Gloss = GlossOf(glossyLevel);
  s.Color = color;
  s.ColorDown = colorDown;
  s.ColorFrame = colorFrame;
  s.ColorFocused = colorFocused;
  s.GlowColor = ToRGB24(ColorToRGB(colorShadow));
  s.ShadowStyle = shadowStyle;
  s.BlurLevel = kShadowBlurRadius;
  s.Images = icons.Update(q->icon(), q->iconSize(), enabled ? QIcon::Normal : QIcon::Disabled);
  s.ImageIndex = s.Images ? 0 : -1;
  UpdateCaption();
  s.Caption = content.caption;
  s.Font = &content.font;
  FinishGlassFaceState(s, arrow, duoStyle, q->isChecked(), imageOffset, imageSpacing, content.extent.cy);
  return s;
}

void GlassButtonPrivate::UpdateCaption() {
  const QColor ink = q->isEnabled() ? textColor : q->palette().color(QPalette::Disabled, QPalette::ButtonText);
  const QString& text = q->text();
  const QFont& qfont = q->font();
  if (content.valid && content.ink == ink && content.text == text && content.qfont == qfont) return;
  content.text = text;
  content.qfont = qfont;
  content.ink = ink;
  content.caption = detail::CaptionText(text);
  content.font = detail::ToTFont(qfont, ink);
  content.extent = detail::TextExtentIn(content.font, content.caption);
  content.valid = true;
}

bool GlassButtonPrivate::OpensMenu(int pressed, int released) const {
  return pressed == released && (released == 1 || (!duoStyle && arrow));
}

QSize GlassButtonPrivate::ContentSize() {
  UpdateCaption();
  const TSize text = content.extent;
  const bool image = !q->icon().isNull();
  const QSize icon = image ? q->iconSize() : QSize(0, 0);
  int w = imageOffset + text.cx + imageOffset + metrics::kPressShift;
  if (image) w += icon.width() + imageSpacing;
  if (arrow || duoStyle) w += kArrowZone;
  const int h = std::max(text.cy, icon.height()) + 2 * metrics::kVerticalMargin + metrics::kPressShift;
  return {w, h};
}

GlassButton::GlassButton(QWidget* parent) : QAbstractButton(parent), d(new GlassButtonPrivate(this)) {
  // The face is composed over whatever Qt painted under the button; Qt paints no background of
  // the button's own (so a button grabbed alone shows nothing under it, and renders its
  // ancestors instead).
  setAttribute(Qt::WA_NoSystemBackground);
  setIconSize(QSize(metrics::kIconSize, metrics::kIconSize));
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

GlassButton::GlassButton(const QString& text, QWidget* parent) : GlassButton(parent) { setText(text); }

GlassButton::~GlassButton() = default;

QColor GlassButton::color() const { return ToQColor(d->color); }
void GlassButton::setColor(const QColor& c) { d->color = ToTColor(c); update(); }
QColor GlassButton::colorDown() const { return ToQColor(d->colorDown); }
void GlassButton::setColorDown(const QColor& c) { d->colorDown = ToTColor(c); update(); }
QColor GlassButton::colorFrame() const { return ToQColor(d->colorFrame); }
void GlassButton::setColorFrame(const QColor& c) { d->colorFrame = ToTColor(c); update(); }
QColor GlassButton::colorFocused() const { return ToQColor(d->colorFocused); }
void GlassButton::setColorFocused(const QColor& c) { d->colorFocused = ToTColor(c); update(); }
QColor GlassButton::colorShadow() const { return ToQColor(d->colorShadow); }
void GlassButton::setColorShadow(const QColor& c) { d->colorShadow = ToTColor(c); update(); }
QColor GlassButton::textColor() const { return d->textColor; }
void GlassButton::setTextColor(const QColor& c) { d->textColor = c.toRgb(); update(); }
bool GlassButton::glossy() const { return d->glossy; }
void GlassButton::setGlossy(bool on) { d->glossy = on; update(); }
int GlassButton::glossyLevel() const { return d->glossyLevel; }
void GlassButton::setGlossyLevel(int level) {
  d->glossyLevel = static_cast<std::uint8_t>(std::clamp(level, 0, 100));
  update();
}
bool GlassButton::arrow() const { return d->arrow; }
void GlassButton::setArrow(bool on) { d->arrow = on; updateGeometry(); update(); }
bool GlassButton::duoStyle() const { return d->duoStyle; }
void GlassButton::setDuoStyle(bool on) { d->duoStyle = on; updateGeometry(); update(); }
bool GlassButton::singleBorder() const { return d->singleBorder; }
void GlassButton::setSingleBorder(bool on) { d->singleBorder = on; update(); }
int GlassButton::imageOffset() const { return d->imageOffset; }
void GlassButton::setImageOffset(int offset) {
  d->imageOffset = std::clamp(offset, -kMaxImageMargin, kMaxImageMargin);
  updateGeometry();
  update();
}
int GlassButton::imageSpacing() const { return d->imageSpacing; }
void GlassButton::setImageSpacing(int spacing) {
  d->imageSpacing = std::clamp(spacing, -kMaxImageMargin, kMaxImageMargin);
  updateGeometry();
  update();
}

GlassButton::ShadowStyle GlassButton::shadowStyle() const {
  switch (d->shadowStyle) {
    case ssNone: return NoShadow;
    case ssDrop: return Drop;
    default: return Glow;
  }
}

void GlassButton::setShadowStyle(ShadowStyle style) {
  d->shadowStyle = style == NoShadow ? ssNone : style == Drop ? ssDrop : ssGlow;
  update();
}

Qt::Alignment GlassButton::dropDownAlignment() const { return d->dropDownAlignment; }

// Anything but right or centre is left, as for the core control's three alignments.
void GlassButton::setDropDownAlignment(Qt::Alignment alignment) {
  const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  d->dropDownAlignment = h == Qt::AlignRight ? Qt::AlignRight : h == Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

QMenu* GlassButton::menu() const { return d->menu; }
void GlassButton::setMenu(QMenu* menu) { d->menu = menu; }

// A short caption gets the core control's own size; a longer one, an icon or an arrow more.
QSize GlassButton::sizeHint() const {
  return d->ContentSize().expandedTo(QSize(kDefaultButtonWidth, kDefaultButtonHeight));
}

QSize GlassButton::minimumSizeHint() const { return d->ContentSize(); }

namespace {

class TButtonFace final : public detail::TFaceComposer {
 public:
  explicit TButtonFace(const TGlassFaceState& AState) : FState(AState) {}
  void Compose(TBitmap& AFace) const override { ComposeGlassFace(AFace, FState); }

 private:
  const TGlassFaceState& FState;
};

}  // namespace

void GlassButton::paintEvent(QPaintEvent* e) {
  const TGlassFaceState state = d->FaceState();
  QPoint offset;
  QPaintDevice* device = redirected(&offset);
  detail::PaintFaceOver(*this, device, offset, sharedPainter() != nullptr, e->region(), TButtonFace(state));
}

}  // namespace qv
