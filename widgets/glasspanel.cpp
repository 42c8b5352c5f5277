// qv::GlassPanel: the core gradient panel's face, painted at the widget's size when its
// properties or its size change, and presented.
#include "QvControls/glasspanel.h"

#include <QPaintEvent>

#include <cstdint>

#include "coretypes_p.h"
#include "facepaint_p.h"
#include <QvControls/qvVistaPanel.h>

namespace qv {

using detail::ToQColor;
using detail::ToTColor;

// The core panel is never shown and makes no window: it paints its face into a bitmap of the
// widget's size, as it paints into any context it is given.
class GlassPanelPrivate {
 public:
  const TBitmap& Face(int w, int h) {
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
  setAttribute(Qt::WA_OpaquePaintEvent);  // the gradient covers every pixel
}

GlassPanel::~GlassPanel() = default;

#define QV_PANEL_COLOR(get, set, Core)                                    \
  QColor GlassPanel::get() const { return ToQColor(d->core.Core()); }    \
  void GlassPanel::set(const QColor& c) {                                 \
    d->core.Set##Core(ToTColor(c));                                       \
    d->stale = true;                                                      \
    update();                                                             \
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
  d->core.SetCenter(on);
  d->stale = true;
  update();
}
bool GlassPanel::bottomLine() const { return d->core.BottomLine(); }
void GlassPanel::setBottomLine(bool on) {
  d->core.SetBottomLine(on);
  d->stale = true;
  update();
}

void GlassPanel::paintEvent(QPaintEvent* e) {
  QPoint offset;
  QPaintDevice* device = redirected(&offset);
  detail::PresentOpaqueFace(*this, device, offset, sharedPainter() != nullptr, d->Face(width(), height()), e->region());
}

}  // namespace qv
