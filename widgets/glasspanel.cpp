// qv::GlassPanel: the core gradient panel composed at the widget's size.
#include "QvControls/glasspanel.h"

#include <QPaintEvent>
#include <QPainter>

#include <memory>

#include "coretypes_p.h"
#include <QvControls/qvVistaPanel.h>
#include "widget_host_p.h"

namespace qv {

using detail::ToQColor;
using detail::ToTColor;

// Ties a core gradient panel to a QWidget that paints it. The properties live in the core panel
// alone: getters convert its colours to Qt's, and setters store the new value there and schedule a
// repaint. paintEvent() then has the host compose the face if it is stale and copies the exposed
// region to the widget. The core pointer is declared before host, which is constructed from it.
class GlassPanelPrivate {
 public:
  explicit GlassPanelPrivate(GlassPanel* owner)
      : core(new TqvVistaPanel(nullptr)), host(std::make_unique<TWidgetHost>(core, owner)) {}

  TqvVistaPanel* core;  // goes with host
  std::unique_ptr<TWidgetHost> host;
};

GlassPanel::GlassPanel(QWidget* parent) : QWidget(parent), d(new GlassPanelPrivate(this)) {
  // With this attribute Qt does not fill the background before paintEvent(), so the presented face
  // has to cover the whole exposed region.
  setAttribute(Qt::WA_OpaquePaintEvent);  // the gradient covers every pixel
}

// Defined where GlassPanelPrivate is complete, as QScopedPointer needs that to delete it.
GlassPanel::~GlassPanel() = default;

QColor GlassPanel::color1() const { return ToQColor(d->core->Color1()); }
// update() only queues a paint event, so several setters called in a row normally lead to one
// repaint.
void GlassPanel::setColor1(const QColor& c) { d->core->SetColor1(ToTColor(c)); update(); }
QColor GlassPanel::color2() const { return ToQColor(d->core->Color2()); }
void GlassPanel::setColor2(const QColor& c) { d->core->SetColor2(ToTColor(c)); update(); }
QColor GlassPanel::color3() const { return ToQColor(d->core->Color3()); }
void GlassPanel::setColor3(const QColor& c) { d->core->SetColor3(ToTColor(c)); update(); }
QColor GlassPanel::color4() const { return ToQColor(d->core->Color4()); }
void GlassPanel::setColor4(const QColor& c) { d->core->SetColor4(ToTColor(c)); update(); }
QColor GlassPanel::colorFrame() const { return ToQColor(d->core->ColorFrame()); }
void GlassPanel::setColorFrame(const QColor& c) { d->core->SetColorFrame(ToTColor(c)); update(); }
QColor GlassPanel::bottomColor() const { return ToQColor(d->core->BottomColor()); }
void GlassPanel::setBottomColor(const QColor& c) { d->core->SetBottomColor(ToTColor(c)); update(); }
bool GlassPanel::center() const { return d->core->Center(); }
void GlassPanel::setCenter(bool on) { d->core->SetCenter(on); update(); }
bool GlassPanel::bottomLine() const { return d->core->BottomLine(); }
void GlassPanel::setBottomLine(bool on) { d->core->SetBottomLine(on); update(); }

// The gradient depends on the properties and the size alone, and the core panel knows when
// either changed.
void GlassPanel::paintEvent(QPaintEvent* e) {
  // An expose without a change can reuse the bitmap composed earlier, unlike the glass button,
  // which composes on each paint it carries out.
  const TBitmap& face = d->host->Compose(TWidgetHost::TCompose::WhenStale);
  QPainter painter(this);
  TWidgetHost::Present(painter, face, e->region());
}

}  // namespace qv
