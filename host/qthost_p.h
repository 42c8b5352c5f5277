// The parts of the Qt host that its THost (qthost.cpp) puts together.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QvControls/export.h>
#include <QvControls/graphics.h>
#include <QvControls/menus.h>

namespace qv {

class TWinControl;

// qthost.cpp: true in the thread of the QApplication, the only one where windows and menus are
// made; elsewhere (or without a QApplication) false, and the first time a qWarning.
bool QtWindowsAvailable();

// palette.cpp: the palette's colour for system colour index, false without a GUI application
// or when the palette has no matching role.
bool PaletteSystemColor(int index, TColor& rgb);

// text.cpp
bool QtTextAvailable();
// The pixel size the QFont for `font` gets (its character height in pixels), 0 without a
// QGuiApplication.
int FontPixelSize(const TFont& font);
TSize QtTextExtent(const TFont& font, const std::string& text);
void QtDrawText(TBitmap& bmp, const TFont& font, const std::string& text, std::int64_t x, std::int64_t y,
                const TRect& clip);
// How many times a text's coverage has been rasterised so far.
std::uint64_t QtTextRasterisations();

// qvwidget.cpp: the control widgets that exist now.
int LiveWindowCount();
// text.cpp: widgets that draw a text of their own without a control widget (the Qt classes'
// buttons) count themselves in and out, so that the text cache keeps room for theirs too.
QV_EXPORT void CountTextClient(int delta);

// popup_menu.cpp
TMenuItem* RunQtPopup(TPopupMenu& menu, int x, int y, const std::shared_ptr<bool>& alive,
                      std::function<void()>& close);

// posted_messages.cpp
void PostQtMessage(TWinControl& target, std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam);
void ProcessPostedQtMessages();

}  // namespace qv
