// Qt's types and the controls' own: colours, fonts, captions and icons handed to the core
// controls that the Qt widgets are built on.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

#include <string>

#include <QvControls/graphics.h>
#include <QvControls/imglist.h>
#include <QvControls/qvGlassFilters.h>

namespace qv::detail {

// Makes sure the Qt host serves the core's text and colours (a program that links the widgets
// alone would otherwise not pull the host's installer in): installs it the first time.
void UseQtHost();

// TColor is 0x00BBGGRR; system colours are resolved first. Alpha is dropped.
TColor ToTColor(const QColor& c);
QColor ToQColor(TColor c);

// The relative luminance of a colour, 0 (black) .. 1 (white): its linear red, green and blue
// weighted 0.2126, 0.7152 and 0.0722.
double RelativeLuminance(const QColor& c);

// The contrast of two colours, 1 .. 21: (lighter + 0.05) / (darker + 0.05) of their luminances.
double Contrast(const QColor& a, const QColor& b);

// ink, or the first colour on the way from it to toward (in tenths) that has a contrast of at
// least minimum against background; toward when none has.
QColor ReadableOn(const QColor& ink, const QColor& toward, const QColor& background, double minimum);

// The font's family, pixel height and style, in colour.
TFont ToTFont(const QFont& font, const QColor& color);

// The caption as drawn: each "&x" mnemonic marker dropped, "&&" kept as one "&".
std::string CaptionText(const QString& text);

// The position in CaptionText(text) of the mnemonic letter (the character after the first
// single "&"), or -1 for none.
int MnemonicIndex(const QString& text);

// The extent of a text in a font, as the face's canvas measures it.
TSize TextExtentIn(const TFont& font, const std::string& text);

// One icon as an image drawn with its coverage, of the given size at a device pixel ratio of 1
// (the face is composed at logical size), in a mode (Normal, Disabled...).
class IconImage {
 public:
  // The image to hand to the face, or nullptr for a null icon; made again only when the icon,
  // the size or the mode changed. A pixmap smaller than asked for (an icon without that size)
  // sits in the top left corner.
  const TCoverageImage* Update(const QIcon& icon, const QSize& size, QIcon::Mode mode);

 private:
  QImage FImage;
  TCoverageImage FView;
  qint64 FKey = 0;
  QSize FSize;
  QIcon::Mode FMode = QIcon::Normal;
  bool FValid = false;
};

}  // namespace qv::detail
