// Driving a form as a person would, for the automation driver and tests: input goes through
// Qt's own event delivery to the form's top-level window, so the controls see it exactly as
// they see real input. Coordinates are in the form's client area.
#pragma once

#include <string>

#include <QvControls/forms.h>

namespace qv {

enum class TMouseAction { Move, Press, Release, Click, DoubleClick };
enum class TKeyAction { Click, Press, Release };

// Shows the form, with the pointer outside it, and waits until its window is exposed.
void ShowAndWait(TForm& Form);
void SendMouse(TForm& Form, TMouseAction Action, TMouseButton Button, int X, int Y);
void SendKey(TForm& Form, TKeyAction Action, std::uint16_t VirtualKey, TShiftState Shift = 0);
// Runs the event loop until nothing is pending, posted control messages included.
void ProcessEvents();
// Paints the form and saves its client area; the format follows the extension (.png, .ppm,
// .bmp). A file is replaced only once the whole image is written. Returns an empty string, or
// why the file cannot be written (no such folder, permission denied, no space left, an unknown
// format, an empty image, or one beyond kMaxSurfacePixels).
std::string SaveScreenshot(TForm& Form, const std::string& Path);

}  // namespace qv
