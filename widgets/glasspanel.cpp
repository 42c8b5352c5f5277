// qv::GlassPanel: the core gradient panel's face, painted at the widget's size when its
// properties or its size change, and presented.
#include "QvControls/glasspanel.h"

#include <QPaintEvent>

#include <algorithm>
#include <cstdint>

#include "coretypes_p.h"
#include "facepaint_p.h"
#include <QvControls/qvVistaPanel.h>

namespace qv {

using detail::toQColor;
using detail::toTColor;

// The core panel is never shown and makes no window: it paints its face into a bitmap of the
// widget's size, as it paints into any context it is given.
class GlassPanelPrivate {
 public:
  const TBitmap& paintedFace(int w, int h) {
    if (std::int64_t{w} * h > kMaxSurfacePixels) w = h = 0;  // a face too large for any surface
    if (stale || face.Width() != w || face.Height() != h) {
      core.SetBounds(0, 0, w, h);
      face.SetPixelFormat(pf24bit);
      face.SetSize(w, h);
      if (face.Width() == w && face.Height() == h && w > 0 && h > 0)
        core.Perform(WM_PAINT, reinterpret_cast<std::intptr_t>(face.Canvas().Handle()), 0);
      stale = false;
    }
    return face;
  }

  TqvVistaPanel core{nullptr};
  TBitmap face;
  bool stale = true;
};

GlassPanel::GlassPanel(QWidget* parent) : QWidget(parent), d(new GlassPanelPrivate) {
  detail::useQtHost();
  setAttribute(Qt::WA_OpaquePaintEvent);  // the gradient covers every pixel
  updateButtonText();
}

// The buttons on the panel inherit a caption colour that reads on its gradient: white or black,
// whichever contrasts more with the gradient's mean colour (the panel's window colour), and a
// disabled one between the two that still reads (3.5 : 1).
constexpr double kPanelDisabledContrast = 3.5;

void GlassPanel::updateButtonText() {
  const TColor colours[] = {d->core.Color1(), d->core.Color2(), d->core.Color3(), d->core.Color4()};
  double r = 0, g = 0, b = 0;
  for (const TColor c : colours) {
    const QColor q = toQColor(c);
    r += q.redF() / 4, g += q.greenF() / 4, b += q.blueF() / 4;
  }
  const QColor mean = QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
  const QColor ink = detail::contrast(Qt::white, mean) >= detail::contrast(Qt::black, mean) ? QColor(Qt::white)
                                                                                            : QColor(Qt::black);
  // Halfway to the gradient, or nearer the ink where that would not read.
  const QColor half((ink.red() + mean.red()) / 2, (ink.green() + mean.green()) / 2, (ink.blue() + mean.blue()) / 2);
  const QColor disabled = detail::readableOn(half, ink, mean, kPanelDisabledContrast);
  QPalette p = palette();
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(g, QPalette::Window, mean);
  p.setColor(QPalette::Active, QPalette::ButtonText, ink);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, ink);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  setPalette(p);
}

GlassPanel::~GlassPanel() = default;

#define QV_PANEL_COLOR(get, set, Core)                                    \
  QColor GlassPanel::get() const { return toQColor(d->core.Core()); }    \
  void GlassPanel::set(const QColor& c) {                                 \
    if (toTColor(c) == d->core.Core()) return;                            \
    d->core.Set##Core(toTColor(c));                                       \
    d->stale = true;                                                      \
    updateButtonText();                                                   \
    update();                                                             \
    emit get##Changed(get());                                             \
  }

QV_PANEL_COLOR(color1, setColor1, Color1)
QV_PANEL_COLOR(color2, setColor2, Color2)
QV_PANEL_COLOR(color3, setColor3, Color3)
QV_PANEL_COLOR(color4, setColor4, Color4)
QV_PANEL_COLOR(colorFrame, setColorFrame, ColorFrame)
QV_PANEL_COLOR(bottomColor, setBottomColor, BottomColor)
#undef QV_PANEL_COLOR

bool GlassPanel::center() const { return d->core.Center(); }
void GlassPanel::setCenter(bool on) {
  if (on == d->core.Center()) return;
  d->core.SetCenter(on);
  d->stale = true;
  update();
  emit centerChanged(on);
}
bool GlassPanel::bottomLine() const { return d->core.BottomLine(); }
void GlassPanel::setBottomLine(bool on) {
  if (on == d->core.BottomLine()) return;
  d->core.SetBottomLine(on);
  d->stale = true;
  update();
  emit bottomLineChanged(on);
}

void GlassPanel::paintEvent(QPaintEvent* e) {
  QPoint offset;
  QPaintDevice* device = redirected(&offset);
  detail::presentOpaqueFace(*this, device, offset, sharedPainter() != nullptr, d->paintedFace(width(), height()), e->region());
}

}  // namespace qv
