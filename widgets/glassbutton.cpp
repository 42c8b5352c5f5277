// qv::GlassButton: construction, the properties, the size hints and the paint.
#include "QvControls/glassbutton.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "glassbutton_metrics_p.h"
#include "glassbutton_p.h"

namespace qv {

using detail::ToQColor;
using detail::ToTColor;

// Keeps a core control in step with a Qt button and paints the face it composes. Most property
// setters write straight to the core control and schedule a repaint, while the caption, font, icon
// and checked state are copied by SyncCore() just before painting or measuring. A paint runs
// SyncCore(), SyncPointer() and Compose() in that order, then presents the bitmap. The hover and
// hold fields that SyncPointer() reads are set by the input handlers. The core pointer is declared
// before host, so it is ready when host is built from it.
GlassButtonPrivate::GlassButtonPrivate(GlassButton* owner)
    : q(owner), core(new TqvGlassButton(nullptr)), host(std::make_unique<TWidgetHost>(core, owner)) {}

void GlassButtonPrivate::SyncCore() {
  core->SetCaption(detail::CaptionText(q->text()));
  const bool enabled = q->isEnabled();
  // The ink travels inside the font, so textColor has no effect while the button is disabled.
  const QColor ink = enabled ? textColor : q->palette().color(QPalette::Disabled, QPalette::ButtonText);
  core->SetFont(detail::ToTFont(q->font(), ink));
  TCustomImageList* images = icons.Update(q->icon(), q->iconSize(), enabled ? QIcon::Normal : QIcon::Disabled);
  core->SetImages(images);
  // The icon is entry 0 of the list; without a list the index is -1.
  core->SetImageIdx(images ? 0 : -1);
  // Only the checked state goes here; a press reaches the core control through SyncPointer().
  core->SetDown(q->isChecked());
}

void GlassButtonPrivate::SyncPointer() {
  const int w = q->width();
  // The core control is told a position, not a section, so a held section becomes a column inside
  // it: at width 88, column 87 for the arrow and 0 for the main section.
  const auto columnOf = [w](int section) { return section == 1 ? w - 1 : 0; };
  // The order of the tests is the priority: disabled beats held, and held beats hovered. Zero
  // width must be caught here too, because the clamp below needs w - 1 to be at least 0.
  if (!q->isEnabled() || w <= 0)
    host->PointerAway();
  else if (arrowKeyHeld || q->isDown())
    host->PointerAt(columnOf(heldSection), 0, true);
  else if (hovered)
    host->PointerAt(std::clamp(hoverX, 0, w - 1), 0, false);
  else
    host->PointerAway();
}

// Looks at the width alone, not at whether an arrow is shown. The column at exactly width -
// kArrowZone still belongs to the main section.
int GlassButtonPrivate::SectionAt(int x) const { return x > q->width() - kArrowZone ? 1 : 0; }

// Pressing in one section and releasing in the other gives false. Main to main gives true only
// with an arrow and without the duo style.
bool GlassButtonPrivate::OpensMenu(int pressed, int released) const {
  return pressed == released && (released == 1 || (!core->DuoStyle() && core->Arrow()));
}

QSize GlassButtonPrivate::ContentSize() {
  // A layout can ask for the size before the first paint, when the core control may still hold an
  // old caption or font.
  SyncCore();
  TBitmap measure;  // text extents depend on the font alone
  TCanvas& canvas = measure.Canvas();
  canvas.Font().Assign(core->Font());
  const TSize text = canvas.TextExtent(core->Caption());
  const bool image = !q->icon().isNull();
  const QSize icon = image ? q->iconSize() : QSize(0, 0);
  // With an image offset of 4 and a caption 30 wide, no icon and no arrow, this is 4 + 30 + 4 + 1
  // = 39.
  int w = core->ImageOffset() + text.cx + core->ImageOffset() + metrics::kPressShift;
  if (image) w += icon.width() + core->ImageSpacing();
  if (core->Arrow() || core->DuoStyle()) w += kArrowZone;
  // A 16 pixel icon beside a lower caption gives 16 + 2 * 3 + 1 = 23.
  const int h = std::max(text.cy, icon.height()) + 2 * metrics::kVerticalMargin + metrics::kPressShift;
  return {w, h};
}

GlassButton::GlassButton(QWidget* parent) : QAbstractButton(parent), d(new GlassButtonPrivate(this)) {
  setIconSize(QSize(metrics::kIconSize, metrics::kIconSize));
  // Without tracking, Qt sends moves only while a button is held, and hoverX would not follow the
  // pointer between sections.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

GlassButton::GlassButton(const QString& text, QWidget* parent) : GlassButton(parent) { setText(text); }

// Defined here because QScopedPointer needs the complete GlassButtonPrivate to delete it, and the
// public header only declares it.
GlassButton::~GlassButton() = default;

QColor GlassButton::color() const { return ToQColor(d->core->Color()); }
void GlassButton::setColor(const QColor& c) { d->core->SetColor(ToTColor(c)); update(); }
QColor GlassButton::colorDown() const { return ToQColor(d->core->ColorDown()); }
void GlassButton::setColorDown(const QColor& c) { d->core->SetColorDown(ToTColor(c)); update(); }
QColor GlassButton::colorFrame() const { return ToQColor(d->core->ColorFrame()); }
void GlassButton::setColorFrame(const QColor& c) { d->core->SetColorFrame(ToTColor(c)); update(); }
QColor GlassButton::colorFocused() const { return ToQColor(d->core->ColorFocused()); }
void GlassButton::setColorFocused(const QColor& c) { d->core->SetColorFocused(ToTColor(c)); update(); }
QColor GlassButton::colorShadow() const { return ToQColor(d->core->ColorShadow()); }
void GlassButton::setColorShadow(const QColor& c) { d->core->SetColorShadow(ToTColor(c)); update(); }
QColor GlassButton::textColor() const { return d->textColor; }
void GlassButton::setTextColor(const QColor& c) { d->textColor = c.toRgb(); update(); }
bool GlassButton::glossy() const { return d->core->Glossy(); }
void GlassButton::setGlossy(bool on) { d->core->SetGlossy(on); update(); }
int GlassButton::glossyLevel() const { return d->core->GlossyLevel(); }
void GlassButton::setGlossyLevel(int level) {
  // Clamped before the narrowing cast, which would otherwise turn 300 into 44.
  d->core->SetGlossyLevel(static_cast<std::uint8_t>(std::clamp(level, 0, 100)));
  update();
}
bool GlassButton::arrow() const { return d->core->Arrow(); }
// The arrow adds kArrowZone to the content width, so the layout must ask for the size again.
void GlassButton::setArrow(bool on) { d->core->SetArrow(on); updateGeometry(); update(); }
bool GlassButton::duoStyle() const { return d->core->DuoStyle(); }
void GlassButton::setDuoStyle(bool on) { d->core->SetDuoStyle(on); updateGeometry(); update(); }
bool GlassButton::singleBorder() const { return d->core->SingleBorder(); }
void GlassButton::setSingleBorder(bool on) { d->core->SetSingleBorder(on); update(); }
int GlassButton::imageOffset() const { return d->core->ImageOffset(); }
void GlassButton::setImageOffset(int offset) { d->core->SetImageOffset(offset); updateGeometry(); update(); }
int GlassButton::imageSpacing() const { return d->core->ImageSpacing(); }
void GlassButton::setImageSpacing(int spacing) { d->core->SetImageSpacing(spacing); updateGeometry(); update(); }

GlassButton::ShadowStyle GlassButton::shadowStyle() const {
  switch (d->core->ShadowStyle()) {
    case ssNone: return NoShadow;
    case ssDrop: return Drop;
    default: return Glow;
  }
}

void GlassButton::setShadowStyle(ShadowStyle style) {
  d->core->SetShadowStyle(style == NoShadow ? ssNone : style == Drop ? ssDrop : ssGlow);
  update();
}

Qt::Alignment GlassButton::dropDownAlignment() const { return d->dropDownAlignment; }

// Anything but right or centre is left, as for the core control's three alignments.
void GlassButton::setDropDownAlignment(Qt::Alignment alignment) {
  // Vertical flags are dropped first, so Qt::AlignCenter counts as centred. Right and centre
  // together match neither test and become left.
  const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  d->dropDownAlignment = h == Qt::AlignRight ? Qt::AlignRight : h == Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

QMenu* GlassButton::menu() const { return d->menu; }
// Held in a QPointer, so a menu deleted elsewhere reads as null and showMenu() returns early.
void GlassButton::setMenu(QMenu* menu) { d->menu = menu; }

// A short caption gets the core control's own size; a longer one, an icon or an arrow more.
QSize GlassButton::sizeHint() const {
  // Each dimension is raised on its own: content of 39 by 23 gives 57 by 27, while 80 by 23 gives
  // 80 by 27.
  return d->ContentSize().expandedTo(QSize(metrics::kDefaultWidth, metrics::kDefaultHeight));
}

QSize GlassButton::minimumSizeHint() const { return d->ContentSize(); }

// While the window is being rendered for this button's own backdrop there is nothing to paint.
void GlassButton::paintEvent(QPaintEvent* e) {
  // Going on would compose again from inside that same rendering.
  if (d->host->RenderingBackdrop()) return;
  d->SyncCore();
  d->SyncPointer();
  const TBitmap& face = d->host->Compose();
  QPainter painter(this);
  TWidgetHost::Present(painter, face, e->region());
}

}  // namespace qv
