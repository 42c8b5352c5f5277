// Posted messages go through the host's event queue.
#include <QvControls/messages.h>

#include <QvControls/controls.h>
#include <QvControls/host.h>

namespace qv {

void PostMessage(TWinControl* Target, std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) {
  if (THost* host = Host(); host && Target) host->PostMessage(*Target, Msg, WParam, LParam);
}

void ProcessPostedMessages() {
  if (THost* host = Host()) host->ProcessPostedMessages();
}

}  // namespace qv
