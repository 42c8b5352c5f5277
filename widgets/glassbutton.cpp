// qv::GlassButton: construction, the properties, the size hints and the paint.
#include "QvControls/glassbutton.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "facepaint_p.h"
#include "qthost_p.h"
#include "glassbutton_metrics_p.h"
#include "glassbutton_p.h"

namespace qv {

using detail::toQColor;
using detail::toTColor;

TGlassFaceState GlassButtonPrivate::faceState() {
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
    s.BtnIdx = hovered ? sectionAt(std::clamp(hoverX, 0, s.Width - 1)) : -1;
  }
  s.PopupOpen = menuOpen;
  s.SingleBorder = singleBorder;
  s.Glossy = glossy;
  s.Gloss = GlossOf(glossyLevel);
  s.Color = color;
  s.ColorDown = colorDown;
  // A default button shows its frame even when idle, in the palette's highlight colour.
  s.DefaultFrame = q->isDefault();
  s.ColorFrame = s.DefaultFrame ? toTColor(q->palette().color(QPalette::Highlight)) : colorFrame;
  s.ColorFocused = colorFocused;
  s.GlowColor = ToRGB24(toTColor(shadowColor()));
  s.ShadowStyle = shadowStyle;
  s.BlurLevel = kShadowBlurRadius;
  s.Coverage = icon.update(q->icon(), q->iconSize(), enabled ? QIcon::Normal : QIcon::Disabled);
  s.Shadows = &shadows;
  updateCaption();
  s.Caption = content.caption;
  s.Font = &content.font;
  if (q->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, q)) s.Underline = content.underline;
  FinishGlassFaceState(s, arrow, duoStyle, q->isChecked(), imageOffset, imageSpacing, content.extent.cy);
  return s;
}

// The disabled caption is the palette's disabled ButtonText where that reads on the window
// colour (3 : 1); a paler one (Fusion's light palette has #bebebe on #efefef, 1.75 : 1) is moved
// toward the enabled caption until it does.
QColor GlassButtonPrivate::ink() const {
  const QPalette& p = q->palette();
  if (q->isEnabled()) return textColor ? *textColor : p.color(QPalette::ButtonText);
  const QColor enabled = textColor ? *textColor : p.color(QPalette::Active, QPalette::ButtonText);
  return detail::readableOn(p.color(QPalette::Disabled, QPalette::ButtonText), enabled,
                            p.color(QPalette::Disabled, QPalette::Window), metrics::kMinCaptionContrast);
}

QColor GlassButtonPrivate::shadowColor() const {
  if (colorShadow) return *colorShadow;
  return detail::relativeLuminance(ink()) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void GlassButtonPrivate::updateCaption() {
  const QColor colour = ink();
  const QString& text = q->text();
  const QFont& qfont = q->font();
  if (content.valid && content.ink == colour && content.text == text && content.qfont == qfont) return;
  content.text = text;
  content.qfont = qfont;
  content.ink = colour;
  content.caption = detail::captionText(text);
  content.font = detail::toTFont(qfont, colour);
  content.extent = detail::textExtentIn(content.font, content.caption);
  // The mnemonic letter's line: under the letter, at the font's underline position below the
  // baseline, the font's line width thick.
  content.underline = TRect{0, 0, 0, 0};
  const int mnemonic = detail::mnemonicIndex(text);
  if (mnemonic >= 0) {
    const QString shown = QString::fromStdString(content.caption);
    const QFontMetrics metrics(qfont);
    const int left = metrics.horizontalAdvance(shown.left(mnemonic));
    const int width = metrics.horizontalAdvance(shown.mid(mnemonic, 1));
    const int top = metrics.ascent() + metrics.underlinePos();
    content.underline = TRect{left, top, left + width, top + std::max(1, metrics.lineWidth())};
  }
  content.valid = true;
}

QSize GlassButtonPrivate::contentSize() {
  updateCaption();
  const TSize text = content.extent;
  const bool image = !q->icon().isNull();
  const QSize icon = image ? q->iconSize() : QSize(0, 0);
  // In 64 bits, whatever the icon size, the margins or the caption's width, then bounded.
  std::int64_t w = std::int64_t{imageOffset} + text.cx + imageOffset + metrics::kPressShift;
  if (image) w += std::int64_t{icon.width()} + imageSpacing;
  if (arrow || duoStyle) w += kArrowZone;
  const std::int64_t h =
      std::max<std::int64_t>(text.cy, icon.height()) + 2 * metrics::kVerticalMargin + metrics::kPressShift;
  const auto bounded = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, kMaxExtent)); };
  return {bounded(w), bounded(h)};
}

GlassButton::GlassButton(QWidget* parent) : QPushButton(parent), d(new GlassButtonPrivate(this)) {
  detail::useQtHost();
  CountTextClient(1);  // its caption keeps a place in the host's text cache
  // The face is composed over whatever Qt painted under the button; Qt paints no background of
  // the button's own (so a button grabbed alone shows nothing under it, and renders its
  // ancestors instead).
  setAttribute(Qt::WA_NoSystemBackground);
  setIconSize(QSize(metrics::kIconSize, metrics::kIconSize));
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::pressed, this, [this] { d->onPressed(); });
}

GlassButton::GlassButton(const QString& text, QWidget* parent) : GlassButton(parent) { setText(text); }

GlassButton::~GlassButton() { CountTextClient(-1); }

namespace {

// Stores v in field; true when that changed it.
template <typename T>
bool store(T& field, const T& v) {
  if (field == v) return false;
  field = v;
  return true;
}

}  // namespace

// A property's setter: the value stored, and on a change a repaint (and a new size hint where
// the content's room changes) and the property's signal with the value as read back.
#define QV_GLASS_SETTER(setter, type, field, value, geometry, signal, getter) \
  void GlassButton::setter(type v) {                                          \
    if (!store(field, value)) return;                                         \
    if (geometry) updateGeometry();                                    \
    update();                                                          \
    emit signal(getter());                                             \
  }

QColor GlassButton::color() const { return toQColor(d->color); }
QV_GLASS_SETTER(setColor, const QColor&, d->color, toTColor(v), false, colorChanged, color)
QColor GlassButton::colorDown() const { return toQColor(d->colorDown); }
QV_GLASS_SETTER(setColorDown, const QColor&, d->colorDown, toTColor(v), false, colorDownChanged, colorDown)
QColor GlassButton::colorFrame() const { return toQColor(d->colorFrame); }
QV_GLASS_SETTER(setColorFrame, const QColor&, d->colorFrame, toTColor(v), false, colorFrameChanged, colorFrame)
QColor GlassButton::colorFocused() const { return toQColor(d->colorFocused); }
QV_GLASS_SETTER(setColorFocused, const QColor&, d->colorFocused, toTColor(v), false, colorFocusedChanged,
                colorFocused)
QColor GlassButton::colorShadow() const { return d->shadowColor(); }
QV_GLASS_SETTER(setColorShadow, const QColor&, d->colorShadow, std::optional<QColor>(v.toRgb()), false,
                colorShadowChanged, colorShadow)
void GlassButton::unsetColorShadow() {
  if (!store(d->colorShadow, std::optional<QColor>())) return;
  update();
  emit colorShadowChanged(colorShadow());
}
QColor GlassButton::textColor() const { return d->textColor ? *d->textColor : palette().color(QPalette::ButtonText); }
QV_GLASS_SETTER(setTextColor, const QColor&, d->textColor, std::optional<QColor>(v.toRgb()), false,
                textColorChanged, textColor)
void GlassButton::unsetTextColor() {
  if (!store(d->textColor, std::optional<QColor>())) return;
  update();
  emit textColorChanged(textColor());
}
bool GlassButton::glossy() const { return d->glossy; }
QV_GLASS_SETTER(setGlossy, bool, d->glossy, v, false, glossyChanged, glossy)
int GlassButton::glossyLevel() const { return d->glossyLevel; }
QV_GLASS_SETTER(setGlossyLevel, int, d->glossyLevel, static_cast<std::uint8_t>(std::clamp(v, 0, 100)), false,
                glossyLevelChanged, glossyLevel)
bool GlassButton::arrow() const { return d->arrow; }
QV_GLASS_SETTER(setArrow, bool, d->arrow, v, true, arrowChanged, arrow)
bool GlassButton::duoStyle() const { return d->duoStyle; }
QV_GLASS_SETTER(setDuoStyle, bool, d->duoStyle, v, true, duoStyleChanged, duoStyle)
bool GlassButton::singleBorder() const { return d->singleBorder; }
QV_GLASS_SETTER(setSingleBorder, bool, d->singleBorder, v, false, singleBorderChanged, singleBorder)
int GlassButton::imageOffset() const { return d->imageOffset; }
QV_GLASS_SETTER(setImageOffset, int, d->imageOffset, std::clamp(v, -kMaxImageMargin, kMaxImageMargin), true,
                imageOffsetChanged, imageOffset)
int GlassButton::imageSpacing() const { return d->imageSpacing; }
QV_GLASS_SETTER(setImageSpacing, int, d->imageSpacing, std::clamp(v, -kMaxImageMargin, kMaxImageMargin), true,
                imageSpacingChanged, imageSpacing)

GlassButton::ShadowStyle GlassButton::shadowStyle() const {
  switch (d->shadowStyle) {
    case ssNone: return NoShadow;
    case ssDrop: return Drop;
    default: return Glow;
  }
}

QV_GLASS_SETTER(setShadowStyle, ShadowStyle,
                d->shadowStyle, (v == NoShadow ? ssNone : v == Drop ? ssDrop : ssGlow), false,
                shadowStyleChanged, shadowStyle)

Qt::Alignment GlassButton::dropDownAlignment() const { return d->dropDownAlignment; }

// Anything but right or centre is left, as for the core control's three alignments.
QV_GLASS_SETTER(setDropDownAlignment, Qt::Alignment,
                d->dropDownAlignment, Qt::Alignment((v & Qt::AlignHorizontal_Mask) == Qt::AlignRight ? Qt::AlignRight
                                                            : (v & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter
                                                                ? Qt::AlignHCenter
                                                                : Qt::AlignLeft),
                false, dropDownAlignmentChanged, dropDownAlignment)
#undef QV_GLASS_SETTER

// A short caption gets the core control's own size; a longer one, an icon or an arrow more.
QSize GlassButton::sizeHint() const {
  return d->contentSize().expandedTo(QSize(kDefaultButtonWidth, kDefaultButtonHeight));
}

QSize GlassButton::minimumSizeHint() const { return d->contentSize(); }

namespace {

// Each row of the face reversed.
void mirrorFace(TBitmap& face) {
  const int w = face.Width();
  for (int y = 0; y < face.Height(); ++y) {
    std::uint8_t* row = face.ScanLine(y);
    for (int a = 0, b = w - 1; a < b; ++a, --b)
      for (int c = 0; c < 3; ++c) std::swap(row[3 * a + c], row[3 * b + c]);
  }
}

// The face of the state, or right to left its mirror image with the icon and the caption (not
// mirrored themselves) at the mirrored places: the frame, the sections and the arrow are composed
// over the mirrored background and mirrored back, then the icon and the caption are drawn with
// their shadow where the left-to-right face has them mirrored. At device resolution the icon and
// the caption are drawn with the state's places, font, underline and blur scaled, the icon's
// pixmap for that ratio and masks kept apart from the logical ones.
class ButtonFace final : public detail::FaceComposer {
 public:
  ButtonFace(const TGlassFaceState& state, GlassButtonPrivate& d, bool rightToLeft)
      : m_state(state), m_d(d), m_rightToLeft(rightToLeft) {}

  void compose(TBitmap& face, bool withContent) const override {
    if (!m_rightToLeft && withContent) {
      ComposeGlassFace(face, m_state);
      return;
    }
    TGlassFaceState frame = m_state;
    frame.Caption.clear();
    frame.Coverage = nullptr;
    frame.Images = nullptr;
    if (m_rightToLeft) mirrorFace(face);
    ComposeGlassFace(face, frame);
    if (m_rightToLeft) mirrorFace(face);
    if (withContent && hasContent()) DrawGlassContent(face, placed(m_state), pressed(), false);
  }

  bool hasContent() const override { return !m_state.Caption.empty() || m_state.Coverage; }

  void composeContent(TBitmap& deviceFace, int scale) const override {
    TGlassFaceState s = placed(m_state);
    const auto times = [scale](TPoint p) { return TPoint{p.X * scale, p.Y * scale}; };
    s.Width *= scale;
    s.Height *= scale;
    s.GlyphPos = times(s.GlyphPos);
    s.TextPos = times(s.TextPos);
    s.Underline = TRect{s.Underline.Left * scale, s.Underline.Top * scale, s.Underline.Right * scale,
                        s.Underline.Bottom * scale};
    s.BlurLevel *= scale;
    s.Scale = scale;
    TFont font = *m_state.Font;
    font.SetHeight(font.Height() * scale);
    s.Font = &font;
    if (m_state.Coverage)
      s.Coverage = m_d.deviceIcon.update(m_d.q->icon(), m_d.q->iconSize(),
                                         m_d.q->isEnabled() ? QIcon::Normal : QIcon::Disabled, scale);
    s.Shadows = &m_d.deviceShadows;
    TCanvas& c = deviceFace.Canvas();
    c.Font().Assign(font);
    c.Brush().SetStyle(bsClear);
    DrawGlassContent(deviceFace, s, pressed(), false);
  }

 private:
  // The content's places: as the state has them, or mirrored right to left.
  TGlassFaceState placed(const TGlassFaceState& state) const {
    TGlassFaceState s = state;
    if (!m_rightToLeft) return s;
    const int w = state.Width;
    if (s.Coverage) s.GlyphPos.X = w - state.GlyphPos.X - s.Coverage->Width;
    s.TextPos.X = w - state.TextPos.X - m_d.content.extent.cx;
    return s;
  }
  // The content moves with the section it lies in.
  bool pressed() const { return m_state.Duo ? m_state.Pressed && m_state.BtnIdx == 0 : m_state.Pressed; }

  const TGlassFaceState& m_state;
  GlassButtonPrivate& m_d;
  bool m_rightToLeft;
};

}  // namespace

void GlassButton::paintEvent(QPaintEvent* e) {
  const TGlassFaceState state = d->faceState();
  QPoint offset;
  QPaintDevice* device = redirected(&offset);
  detail::paintFaceOver(*this, device, offset, sharedPainter() != nullptr, e->region(),
                        ButtonFace(state, *d, layoutDirection() == Qt::RightToLeft));
}

}  // namespace qv
