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
void useQtHost();

// TColor is 0x00BBGGRR; system colours are resolved first. Alpha is dropped.
TColor toTColor(const QColor& c);
QColor toQColor(TColor c);

// The relative luminance of a colour, 0 (black) .. 1 (white): its linear red, green and blue
// weighted 0.2126, 0.7152 and 0.0722.
double relativeLuminance(const QColor& c);

// The contrast of two colours, 1 .. 21: (lighter + 0.05) / (darker + 0.05) of their luminances.
double contrast(const QColor& a, const QColor& b);

// ink, or the first colour on the way from it to toward (in tenths) that has a contrast of at
// least minimum against background; toward when none has.
QColor readableOn(const QColor& ink, const QColor& toward, const QColor& background, double minimum);

// The font's family, pixel height and style, in colour.
TFont toTFont(const QFont& font, const QColor& color);

// The caption as drawn: each "&x" mnemonic marker dropped, "&&" kept as one "&".
std::string captionText(const QString& text);

// The position in captionText(text) of the mnemonic letter (the character after the first
// single "&"), or -1 for none.
int mnemonicIndex(const QString& text);

// The extent of a text in a font, as the face's canvas measures it.
TSize textExtentIn(const TFont& font, const std::string& text);

// One icon as an image drawn with its coverage, of the given logical size in a mode (Normal,
// Disabled...), at scale device pixels to a logical one (the pixmap the icon has for that
// ratio): 1 for a face composed at logical size.
class IconImage {
 public:
  // The image to hand to the face, or nullptr for a null icon; made again only when the icon,
  // the size, the mode or the scale changed. A pixmap smaller than asked for (an icon without
  // that size) sits in the top left corner.
  const TCoverageImage* update(const QIcon& icon, const QSize& size, QIcon::Mode mode, int scale = 1);

 private:
  QImage m_image;
  TCoverageImage m_view;
  qint64 m_key = 0;
  QSize m_size;
  QIcon::Mode m_mode = QIcon::Normal;
  int m_scale = 1;
  bool m_valid = false;
};

}  // namespace qv::detail
