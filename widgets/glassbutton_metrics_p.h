// The Qt glass button's size numbers, in logical pixels. The face's own geometry (the arrow
// zone, the rings) belongs to the core control.
#pragma once

// What a button with a short caption gets is the core control's own size, kDefaultButtonWidth x
// kDefaultButtonHeight (<QvControls/qvGlassButton.h>).

namespace qv::metrics {

// Room right of the caption: the same as the image offset on the left, plus the column the
// content moves by when pressed.
constexpr int kPressShift = 1;
// Rows above and below the taller of caption and icon (the two rings and a row of air each side).
constexpr int kVerticalMargin = 3;
// The default icon size.
constexpr int kIconSize = 16;
// The least contrast of a caption against the window colour under it, disabled too.
constexpr double kMinCaptionContrast = 3.0;

}  // namespace qv::metrics
