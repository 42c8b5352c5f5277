// Qt's colours, fonts, captions and icons as the core controls take them.
#include "coretypes_p.h"

#include <QFontInfo>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <vector>

#include <QvControls/qthost.h>

namespace qv::detail {

// The function-local static runs InstallQtHost on the first call and never again; a second thread
// arriving meanwhile waits until it has finished. The comma expression only gives the static a
// value to hold.
void useQtHost() {
  [[maybe_unused]] static const bool installed = (InstallQtHost(), true);
}

// Red goes in the lowest byte: QColor(0x80, 0x40, 0x20) becomes 0x00204080.
TColor toTColor(const QColor& c) {
  const QColor rgb = c.toRgb();
  return static_cast<TColor>(rgb.red()) | (static_cast<TColor>(rgb.green()) << 8) |
         (static_cast<TColor>(rgb.blue()) << 16);
}

// The result is opaque, so a translucent colour does not survive a round trip through TColor.
QColor toQColor(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

double relativeLuminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  // Undoes the sRGB transfer curve for one 0 .. 255 channel: values up to 10 (10 / 255 = 0.039)
  // take the straight segment, from 11 (0.043) on the power.
  const auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Ordering the two luminances makes the result independent of argument order. The 0.05 keeps the
// divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
  const double x = relativeLuminance(a), y = relativeLuminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& toward, const QColor& background, double minimum) {
  const QColor a = ink.toRgb(), b = toward.toRgb();
  for (int step = 0; step <= 10; ++step) {
    // Integer mix, multiplied before dividing to keep precision: from 200 to 100 at step 3 it
    // gives 200 - 300 / 10 = 170. Step 0 is ink itself and step 10 exactly toward.
    const auto mix = [step](int x, int y) { return x + (y - x) * step / 10; };
    const QColor c(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
    if (contrast(c, background) >= minimum) return c;
  }
  return b;
}

TFont toTFont(const QFont& font, const QColor& color) {
  TFont f;
  // QFontInfo gives a pixel size for fonts set in points too, where QFont::pixelSize() is -1.
  f.SetName(font.family().toStdString());
  // A negative height is the character height in pixels.
  f.SetHeight(-QFontInfo(font).pixelSize());
  TFontStyles style = 0;
  // The weight collapses to one flag: DemiBold and heavier are bold, Medium and lighter are not.
  if (font.weight() >= QFont::DemiBold) style |= fsBold;
  if (font.italic()) style |= fsItalic;
  if (font.underline()) style |= fsUnderline;
  if (font.strikeOut()) style |= fsStrikeOut;
  f.SetStyle(style);
  f.SetColor(toTColor(color));
  // What Qt's text layout applies beyond family, size and style, where it is not the default.
  QStringList features;
  // Each entry is name=value and the entries are joined with semicolons, as in
  // "letter-spacing=2;kerning=0"; a font with all defaults gives an empty string.
  const auto add = [&features](const char* name, double value) {
    features.append(QString::fromLatin1(name) + u'=' + QString::number(value));
  };
  // An unset spacing reads as 0 percent.
  if (font.letterSpacingType() == QFont::PercentageSpacing && font.letterSpacing() != 100.0 &&
      font.letterSpacing() != 0.0)
    add("letter-spacing-percent", font.letterSpacing());
  if (font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() != 0.0)
    add("letter-spacing", font.letterSpacing());
  if (font.wordSpacing() != 0.0) add("word-spacing", font.wordSpacing());
  if (font.stretch() != QFont::AnyStretch && font.stretch() != QFont::Unstretched) add("stretch", font.stretch());
  if (!font.kerning()) add("kerning", 0);
  if (font.capitalization() != QFont::MixedCase) add("capitalization", font.capitalization());
  if (font.hintingPreference() != QFont::PreferDefaultHinting) add("hinting", font.hintingPreference());
  f.SetFeatures(features.join(u';').toStdString());
  return f;
}

std::string captionText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // Steps past the marker so that the character after it is appended as it is: "&&" gives "&",
      // and "E&xit" gives "Exit".
      if (++i == text.size()) break;  // a marker with nothing after it
    }
    out.append(text[i]);
  }
  return out.toStdString();
}

// i walks the text with its markers while shown counts the characters drawn, a pair "&&" counting
// once. In "A && &B" the B is found at shown 4, its place in "A & B".
int mnemonicIndex(const QString& text) {
  int shown = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++shown) {
    if (text[i] != u'&') continue;
    if (++i == text.size()) return -1;
    if (text[i] != u'&') return shown;
  }
  return -1;
}

TSize textExtentIn(const TFont& font, const std::string& text) {
  // One bitmap per thread, so concurrent calls do not change each other's canvas font. The font is
  // assigned on every call because the canvas keeps the previous one.
  thread_local TBitmap measure;  // text extents depend on the font alone
  TCanvas& canvas = measure.Canvas();
  canvas.Font().Assign(font);
  return canvas.TextExtent(text);
}

// The pointer returned is to this object's own m_view, so it lasts no longer than the object, and
// a later call that makes a new image changes what it shows.
const TCoverageImage* IconImage::update(const QIcon& icon, const QSize& size, QIcon::Mode mode, int scale) {
  if (icon.isNull() || size.isEmpty() || scale < 1) return nullptr;
  // The limit applies to the logical size, before scaling, so w and h stay whole multiples of
  // scale and w / scale below is exact.
  const int w = std::min(size.width(), kMaxImageListSize) * scale, h = std::min(size.height(), kMaxImageListSize) * scale;
  if (m_valid && m_key == icon.cacheKey() && m_size == QSize(w, h) && m_mode == mode && m_scale == scale) return &m_view;
  // Cleared until everything is stored, so that a failed allocation below leaves no stale match
  // and the next call tries again.
  m_valid = false;
  QImage pixmap = icon.pixmap(QSize(w / scale, h / scale), scale, mode)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // An icon without a pixmap for the ratio gives its logical one: its pixels repeated, as the
  // face at logical size would show them.
  if (scale > 1 && pixmap.width() * scale <= w && pixmap.height() * scale <= h)
    pixmap = pixmap.scaled(pixmap.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return nullptr;
  // A new QImage holds undefined pixels; whatever a smaller pixmap does not cover must be
  // transparent.
  image.fill(Qt::transparent);
  for (int y = 0; y < std::min(h, pixmap.height()); ++y)
    std::memcpy(image.scanLine(y), pixmap.constScanLine(y), 4 * static_cast<std::size_t>(std::min(w, pixmap.width())));
  m_image = image;
  static std::atomic<std::uint64_t> made{0};  // every image made gets a key of its own
  // The view points into m_image's buffer, so m_image has to be set first and kept as long as the
  // view.
  m_view = TCoverageImage{w, h, m_image.bytesPerLine(), m_image.constBits(), ++made};
  m_key = icon.cacheKey();
  m_size = QSize(w, h);
  m_mode = mode;
  m_scale = scale;
  m_valid = true;
  return &m_view;
}

}  // namespace qv::detail
