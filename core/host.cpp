// The host in use.
#include <QvControls/host.h>

namespace qv {

namespace {
THost* gHost = nullptr;
}  // namespace

TWindow::~TWindow() = default;
THost::~THost() = default;

THost* Host() { return gHost; }
void SetHost(THost* AHost) { gHost = AHost; }

}  // namespace qv
