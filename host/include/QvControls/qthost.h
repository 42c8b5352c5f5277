// The Qt host of the controls: every windowed control gets a QWidget (TWinControl::Widget()),
// text is measured and drawn with QFont, system colours come from the application's palette,
// popup menus are QMenus and posted messages go through Qt's event queue.
#pragma once

#include <QvControls/export.h>

namespace qv {

// Makes the Qt host the one in use. It installs itself when the program starts, so calling
// this is needed only after another host was installed (QvControls/host.h).
QV_EXPORT void InstallQtHost();

}  // namespace qv
