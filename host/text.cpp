// Text on Qt: TFont is mapped to a QFont, extents come from QFontMetrics and the glyphs'
// antialiased coverage (rasterised by QPainter once per font and text) is blended onto the
// bitmap.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <mutex>
#include <string_view>
#include <vector>

#include "dc_p.h"
#include "pixel_blocks_p.h"
#include "prefetch_p.h"
#include "qthost_p.h"

namespace qv {

namespace {

// The widgets that draw a text of their own without a control widget (CountTextClient).
std::atomic<int> gTextClients{0};

// Larger glyphs than this are not rasterised; a height beyond it is drawn at this size.
constexpr int kMaxPixelSize = 2048;
// Height 0 asks for the default font's height.
constexpr int kDefaultPixelSize = 11;

bool HaveGuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The font's features ("name=value;..."): each one known sets the QFont as Qt's own text layout
// takes it; unknown names and malformed values are left out.
void ApplyFeatures(QFont& f, const std::string& features) {
  if (features.empty()) return;
  for (const QString& item : QString::fromStdString(features).split(u';', Qt::SkipEmptyParts)) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq <= 0) continue;
    const QString name = item.left(eq);
    bool ok = false;
    const double value = item.mid(eq + 1).toDouble(&ok);
    if (!ok || !std::isfinite(value)) continue;
    const auto whole = [value](int lo, int hi) { return static_cast<int>(std::clamp(value, double(lo), double(hi))); };
    if (name == u"letter-spacing") f.setLetterSpacing(QFont::AbsoluteSpacing, std::clamp(value, -1000.0, 1000.0));
    else if (name == u"letter-spacing-percent") f.setLetterSpacing(QFont::PercentageSpacing, std::clamp(value, 1.0, 1000.0));
    else if (name == u"word-spacing") f.setWordSpacing(std::clamp(value, -1000.0, 1000.0));
    else if (name == u"stretch") f.setStretch(whole(1, 4000));
    else if (name == u"kerning") f.setKerning(value != 0);
    else if (name == u"capitalization") f.setCapitalization(static_cast<QFont::Capitalization>(whole(0, 4)));
    else if (name == u"hinting") f.setHintingPreference(static_cast<QFont::HintingPreference>(whole(0, 3)));
  }
}

QFont BaseFont(const TFont& font, int pixelSize, bool antialias) {
  QFont f(QString::fromStdString(font.Name()));
  f.setPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  f.setBold(font.Style() & fsBold);
  f.setItalic(font.Style() & fsItalic);
  f.setUnderline(font.Style() & fsUnderline);
  f.setStrikeOut(font.Style() & fsStrikeOut);
  // Grey-level antialiasing only: a mask's three bytes stay equal.
  f.setStyleStrategy(antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                               : QFont::NoAntialias);
  // Faces are composed at logical size whatever the screen's device pixel ratio. Qt's default
  // hinting turns itself off while high-DPI scaling is active (QT_SCALE_FACTOR, a 2x screen),
  // which would change the glyphs and advances on the face; a fixed light (vertical-only)
  // hinting, fontconfig's usual "hintslight", keeps the same text at every ratio.
  f.setHintingPreference(QFont::PreferVerticalHinting);
  ApplyFeatures(f, font.Features());
  return f;
}

int PixelSizeFor(const TFont& font) {
  const int h = font.Height();
  if (h == 0) return kDefaultPixelSize;
  if (h < 0) return h == std::numeric_limits<int>::min() ? kMaxPixelSize : std::min(-h, kMaxPixelSize);
  // A cell height: scale a first guess by how far its cell (ascent + descent) is off.
  const int guess = std::min(h, kMaxPixelSize);
  const QFontMetrics fm(BaseFont(font, guess, true));
  const int cell = fm.ascent() + fm.descent();
  if (cell <= 0) return guess;
  return std::clamp(static_cast<int>(std::lround(static_cast<double>(guess) * guess / cell)), 1, kMaxPixelSize);
}

QFont ToQFont(const TFont& font, bool antialias) { return BaseFont(font, PixelSizeFor(font), antialias); }

QColor ToQColor(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Text is shaped in runs of at most kRunBytes bytes: shaping holds tens of bytes per character
// for the whole string it is given, so a caption of megabytes would otherwise take gigabytes for
// a moment. A shorter text is one run, shaped whole. A longer one ends each run after its last
// space, if that lies in the run's second half, or else before the last character that starts
// within kRunBytes; runs are measured and drawn one after the other, each at the sum of the
// widths before it, so such a text may differ from one shaped whole only by the kerning across
// the joints.
constexpr std::size_t kRunBytes = 4096;

// Calls f(run) with each run of the UTF-8 text in order, until f returns false.
template <typename F>
void ForEachRun(std::string_view text, F&& f) {
  while (!text.empty()) {
    std::size_t n = text.size();
    if (n > kRunBytes) {
      const std::size_t space = text.rfind(' ', kRunBytes - 1);
      if (space != std::string_view::npos && space >= kRunBytes / 2) {
        n = space + 1;
      } else {
        // A byte 10xxxxxx continues a UTF-8 sequence: back up to the start of the character.
        n = kRunBytes;
        while (n > kRunBytes - 4 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
      }
    }
    if (!f(QString::fromUtf8(text.data(), static_cast<qsizetype>(n)))) return;
    text.remove_prefix(n);
  }
}

// The extents measured and the coverage drawn, by font and text. A face asks for the same
// caption's extent on every paint (its layout, then each TextOut), and shaping the text is most of
// the cost. An extent depends only on the font's name, height and style and on the text (the rest
// of TFont does not reach the QFont), and on the fonts the application has: the cache is emptied
// when the font database changes or the application object goes away. Each entry also keeps the
// text's antialiased coverage once it has been drawn: a face draws the same caption twice per
// paint (its shadow mask and the face) and again on every repaint, and rasterising it through
// QPainter is most of a paint's cost.
struct TTextEntry {
  std::string Name;
  int Height;
  TFontStyles Style;
  std::string Features;
  std::string Text;
  TSize Extent;
  bool Rasterised = false;  // Inked and Ink hold the coverage (none when the cell is empty or too large)
  int Margin = 0;           // the coverage's cell lies at (Margin, Margin)
  QRect Inked;              // the part of the coverage that is not 0
  // The inked part's rows, each coverage byte written three times (once per channel of a 24-bit
  // pixel), 3 * Inked.width() bytes a row, and kInkPadding zero bytes after the last row.
  std::vector<std::uint8_t> Ink;
  std::uint64_t Used = 0;  // when it was last asked for (TTextCache's clock)
};

std::atomic<std::uint64_t> gRasterisations{0};  // in every thread

// What the caches hold goes stale when the font database changes or the application object
// goes away (or another takes its place): each of these counts one more generation, and a cache
// of an older generation is emptied before it is used. The count is the only thing the
// application's signals reach, so an application object that outlives the caches (a static one,
// destroyed after them) never calls into one.
std::atomic<std::uint64_t> gGeneration{0};
std::atomic<QCoreApplication*> gWatched{nullptr};
std::mutex gWatchLock;  // one thread connects to a new application object

// The current generation, once the current application object is watched.
std::uint64_t Generation() {
  QCoreApplication* app = QCoreApplication::instance();
  if (gWatched.load(std::memory_order_acquire) != app) {
    const std::lock_guard<std::mutex> lock(gWatchLock);
    if (gWatched.load(std::memory_order_relaxed) != app) {
      // Direct connections: the signals run the count in the thread that sends them.
      auto stale = [] { gGeneration.fetch_add(1, std::memory_order_acq_rel); };
      if (auto* gui = qobject_cast<QGuiApplication*>(app))
        QObject::connect(gui, &QGuiApplication::fontDatabaseChanged, gui, stale, Qt::DirectConnection);
      if (app)
        QObject::connect(app, &QObject::destroyed, app, [stale] {
          gWatched.store(nullptr, std::memory_order_release);
          stale();
        }, Qt::DirectConnection);
      gWatched.store(app, std::memory_order_release);
      stale();
    }
  }
  return gGeneration.load(std::memory_order_acquire);
}

// The cache holds room for two texts per window (a caption, and a second one such as a hint or
// another state's caption) and kMinEntries besides, so the captions on screen never push each
// other out, and a caption or font that changes leaves only its old entry behind, among the first
// to go. Each entry is stamped with when it was last asked for; a hit moves nothing (a list's
// reordering touches the memory of three entries, which a frame of thousands of captions reads
// from memory). Once the cache holds an eighth more than its room, the entries asked for longest
// ago go until it holds its room: one pass over the entries per room / 8 additions.
class TTextCache {
 public:
  TTextEntry* Find(const TFont& font, const std::string& text) {
    Sync();
    const TKeyView key{font.Name(), font.Height(), font.Style(), font.Features(), text};
    // A face asks for its caption several times a paint (its layout, then each TextOut): the
    // entry asked for last is compared before anything is hashed.
    if (FLast && ViewOf(*FLast) == key) return Touch(FLast);
    TTextEntry* e = FIndex.Find(key, THash{}(key));
    if (!e) return nullptr;
    // The layout asks for the caption's extent before the face is composed and its coverage is
    // drawn: the coverage's first lines are fetched meanwhile (in a frame of thousands of
    // captions they come from memory).
    detail::PrefetchBytes(e->Ink.data(), std::min<std::size_t>(e->Ink.size(), kInkPrefetchBytes));
    return Touch(e);
  }

  TTextEntry& Add(const TFont& font, const std::string& text, TSize extent) {
    Sync();
    FEntries.push_front(
        TTextEntry{font.Name(), font.Height(), font.Style(), font.Features(), text, extent, false, 0, QRect(), {}, 0});
    TTextEntry& added = FEntries.front();
    FIndex.Insert(added, THash{}(ViewOf(added)));
    Touch(&added);
    const int clients = LiveWindowCount() + gTextClients.load(std::memory_order_relaxed);
    const std::size_t room = kMinEntries + 2 * static_cast<std::size_t>(std::max(0, clients));
    if (FEntries.size() > room + room / 8) Trim(room);
    return added;
  }

 private:
  static constexpr std::size_t kMinEntries = 32;
  static constexpr std::size_t kInkPrefetchBytes = 4096;

  // An entry's key, or one looked up, without copying its strings: the index compares the
  // strings of the entries where they are (a list node stays where it is until it is erased).
  struct TKeyView {
    std::string_view Name;
    int Height;
    TFontStyles Style;
    std::string_view Features;
    std::string_view Text;
    bool operator==(const TKeyView&) const = default;
  };
  struct THash {
    std::size_t operator()(const TKeyView& k) const {
      const std::hash<std::string_view> h;
      return h(k.Text) ^ (h(k.Name) * 31) ^ (static_cast<std::size_t>(k.Height) * 131) ^
             (static_cast<std::size_t>(k.Style) * 8191) ^ (h(k.Features) * 127);
    }
  };
  static TKeyView ViewOf(const TTextEntry& e) { return TKeyView{e.Name, e.Height, e.Style, e.Features, e.Text}; }

  // The entries by key: one flat table of (hash, entry) slots, open addressing with linear
  // probing, at most half full. A lookup reads one slot (two on a collision) and then only the
  // entry whose hash matches, whose lines are asked for together before its key is compared: in
  // a frame of thousands of captions each of those comes from memory, so the fewer the better.
  class TIndex {
   public:
    TTextEntry* Find(const TKeyView& key, std::size_t hash) const {
      if (FSlots.empty()) return nullptr;
      const std::size_t mask = FSlots.size() - 1;
      for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (!slot.Entry) return nullptr;
        if (slot.Hash != hash) continue;
        detail::PrefetchBytes(slot.Entry, sizeof(TTextEntry));
        if (ViewOf(*slot.Entry) == key) return slot.Entry;
      }
    }
    void Insert(TTextEntry& e, std::size_t hash) {
      if (2 * (FCount + 1) > FSlots.size()) Resize(std::max(kMinSlots, 2 * FSlots.size()));
      Place(e, hash);
    }
    // Holds exactly the entries of the list, in a table with room for at least twice as many.
    void Rebuild(std::list<TTextEntry>& entries) {
      std::size_t size = kMinSlots;
      while (size < 2 * entries.size()) size *= 2;
      FSlots.assign(size, TSlot{});
      FCount = 0;
      for (TTextEntry& e : entries) Place(e, THash{}(ViewOf(e)));
    }
    void Clear() {
      FSlots.clear();
      FCount = 0;
    }

   private:
    static constexpr std::size_t kMinSlots = 64;  // a power of two, as every size of the table
    struct TSlot {
      std::size_t Hash = 0;
      TTextEntry* Entry = nullptr;  // nullptr: free
    };
    void Place(TTextEntry& e, std::size_t hash) {
      const std::size_t mask = FSlots.size() - 1;
      std::size_t i = hash & mask;
      while (FSlots[i].Entry) i = (i + 1) & mask;
      FSlots[i] = TSlot{hash, &e};
      ++FCount;
    }
    void Resize(std::size_t size) {
      std::vector<TSlot> old(size);
      old.swap(FSlots);
      FCount = 0;
      for (const TSlot& slot : old)
        if (slot.Entry) Place(*slot.Entry, slot.Hash);
    }
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
  };

  TTextEntry* Touch(TTextEntry* e) {
    e->Used = ++FClock;
    FLast = e;
    return e;
  }

  // Lets the entries asked for longest ago go until room are left, and indexes the rest afresh.
  void Trim(std::size_t room) {
    using TIt = std::list<TTextEntry>::iterator;
    std::vector<TIt> all;
    all.reserve(FEntries.size());
    for (TIt it = FEntries.begin(); it != FEntries.end(); ++it) all.push_back(it);
    const auto drop = static_cast<std::ptrdiff_t>(FEntries.size() - room);
    std::nth_element(all.begin(), all.begin() + drop, all.end(), [](TIt a, TIt b) { return a->Used < b->Used; });
    for (auto it = all.begin(); it != all.begin() + drop; ++it) {
      if (&**it == FLast) FLast = nullptr;
      FEntries.erase(*it);
    }
    FIndex.Rebuild(FEntries);
  }

  // Empties the cache when what it holds has gone stale.
  void Sync() {
    const std::uint64_t generation = Generation();
    if (generation == FGeneration) return;
    FIndex.Clear();
    FEntries.clear();
    FLast = nullptr;
    FGeneration = generation;
  }

  std::list<TTextEntry> FEntries;
  TTextEntry* FLast = nullptr;  // the entry asked for last
  std::uint64_t FClock = 0;
  TIndex FIndex;
  std::uint64_t FGeneration = 0;
};

// The calling thread's cache: Qt draws text on images in any thread, and so may the core (on a
// TBitmap's canvas), so every thread that measures or draws text has a cache of its own and no
// entry is shared.
TTextCache& TextCache() {
  thread_local TTextCache cache;
  return cache;
}

// The entry for the font and text, measured when new. Only while a QGuiApplication exists.
TTextEntry& Lookup(const TFont& font, const std::string& text) {
  if (TTextEntry* e = TextCache().Find(font, text)) return *e;
  const QFontMetrics fm(ToQFont(font, true));
  std::int64_t width = 0;
  ForEachRun(text, [&](const QString& run) {
    width += fm.horizontalAdvance(run);
    return true;
  });
  const TSize extent{SaturateInt(width), fm.ascent() + fm.descent()};
  return TextCache().Add(font, text, extent);
}

// A chunk of the blend: 96 bytes, 32 pixels. A fixed length lets the compiler turn the byte loop
// into vector code at every optimisation level, and as a multiple of 3 every chunk starts on a
// pixel, so one 96-byte colour pattern serves them all.
constexpr int kBlendChunk = 96;
// Zero bytes after the last row of TTextEntry::Ink: the last chunk of a row may read up to a
// whole chunk past the row's end (what it computes there is thrown away).
constexpr int kInkPadding = kBlendChunk;

// The glyphs' coverage: the text drawn opaque on a transparent Alpha8 image, its cell at
// (Margin, Margin), the margin (one cell height) leaving room for overhangs. Only its inked part
// is kept, in the entry's Ink rows.
void Rasterise(TTextEntry& e, const TFont& font) {
  if (e.Rasterised) return;
  e.Rasterised = true;
  gRasterisations.fetch_add(1, std::memory_order_relaxed);
  e.Margin = e.Extent.cy;
  const std::int64_t w = std::int64_t{e.Extent.cx} + 2 * e.Margin, h = std::int64_t{e.Extent.cy} + 2 * e.Margin;
  if (w <= 0 || h <= 0 || w * h > (std::int64_t{1} << 26)) return;  // nothing, or too large to keep
  QImage coverage(static_cast<int>(w), static_cast<int>(h), QImage::Format_Alpha8);
  coverage.fill(0);
  QPainter p(&coverage);
  const QFont qf = ToQFont(font, true);
  p.setFont(qf);
  p.setPen(QColor(0, 0, 0, 255));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QFontMetrics fm(qf);
  std::int64_t x = e.Margin;
  ForEachRun(e.Text, [&](const QString& run) {
    p.drawText(QPointF(static_cast<double>(x), e.Margin + fm.ascent()), run);
    x += fm.horizontalAdvance(run);
    return true;
  });
  p.end();
  // QImage's size queries are calls into Qt: taken once, not per pixel.
  const int cw = coverage.width(), ch = coverage.height();
  int left = cw, top = ch, right = -1, bottom = -1;
  for (int y = 0; y < ch; ++y) {
    const std::uint8_t* row = coverage.constScanLine(y);
    // Most of the coverage (its margins) is zero: the row is passed eight bytes at a time up to
    // its first inked byte, and from its end back to its last.
    const int x = detail::FirstByteNot(row, cw, 0);
    if (x == cw) continue;
    left = std::min(left, x), right = std::max(right, detail::LastByteNot(row, x, cw, 0));
    top = std::min(top, y), bottom = y;
  }
  if (right < 0) return;
  e.Inked = QRect(QPoint(left, top), QPoint(right, bottom));
  const auto stride = static_cast<std::size_t>(3 * e.Inked.width());
  e.Ink.assign(stride * static_cast<std::size_t>(e.Inked.height()) + kInkPadding, 0);
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* row = coverage.constScanLine(y) + left;
    std::uint8_t* ink = e.Ink.data() + static_cast<std::size_t>(y - top) * stride;
    for (int x = 0; x < e.Inked.width(); ++x) ink[3 * x] = ink[3 * x + 1] = ink[3 * x + 2] = row[x];
  }
}

// x / 255 for 0 <= x <= 65152 as (x + 1 + (x >> 8)) >> 8: no division, and the sum stays within
// 16 bits (at most 65152 + 1 + 254 = 65407). With x = 255q + r, 0 <= r <= 254 and q <= 255,
// x >> 8 is q or q - 1, so x + 1 + (x >> 8) lies between 256q + r and 256q + r + 1, both within
// 256q .. 256q + 255, whose >> 8 is q. The static_assert below also checks every x of the range
// at compile time (the shortcut first goes wrong at x = 65535, beyond the range).
constexpr std::uint16_t Div255(std::uint16_t x) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(x + 1 + (x >> 8)) >> 8);
}
constexpr bool Div255IsExact() {
  for (int x = 0; x <= 65152; ++x)
    if (Div255(static_cast<std::uint16_t>(x)) != x / 255) return false;
  return true;
}
static_assert(Div255IsExact(), "Div255 must equal x / 255 on 0 .. 65152");

// One chunk: out[j] = (pat[j] * a + in[j] * (255 - a) + 127) div 255 for the coverage a = cov[j].
// The sum is at most 255 * 255 + 127 = 65152, so every step fits in 16-bit lanes. A coverage of
// 0 gives (255 * in + 127) div 255 = in, so uncovered bytes come out as they were.
__attribute__((always_inline)) inline void BlendChunk(std::uint8_t* out, const std::uint8_t* in,
                                                      const std::uint8_t* cov, const std::uint8_t* pat) {
  for (int j = 0; j < kBlendChunk; ++j) {
    const std::uint16_t a = cov[j];
    const auto x = static_cast<std::uint16_t>(static_cast<std::uint16_t>(pat[j] * a) +
                                              static_cast<std::uint16_t>(in[j] * (255 - a)) + 127);
    out[j] = static_cast<std::uint8_t>(Div255(x));
  }
}

// Copies n bytes, K <= n <= 2K, as two moves of K bytes that overlap in the middle; a fixed
// size becomes a few vector loads and stores instead of a call or a string move.
template <int K>
__attribute__((always_inline)) inline void CopyPair(std::uint8_t* dst, const std::uint8_t* src, int n) {
  std::memcpy(dst, src, K);
  std::memcpy(dst + n - K, src + n - K, K);
}

// Copies n bytes, 3 <= n < kBlendChunk (the two sides do not overlap).
__attribute__((always_inline)) inline void CopyShort(std::uint8_t* dst, const std::uint8_t* src, int n) {
  if (n >= 64) CopyPair<64>(dst, src, n);
  else if (n >= 32) CopyPair<32>(dst, src, n);
  else if (n >= 16) CopyPair<16>(dst, src, n);
  else if (n >= 8) CopyPair<8>(dst, src, n);
  else if (n >= 4) CopyPair<4>(dst, src, n);
  else CopyPair<2>(dst, src, n);
}

// Blends rows of n bytes (n a multiple of 3, at least 3): row i of the target starts at
// dst + i * dstStride and its coverage at cov + i * covStride, readable for n + kBlendChunk bytes.
// A row of a chunk or more: its last chunk is blended first, from the row as it is, into a side
// buffer; then the whole chunks are blended in place and the bytes after them come from the side
// buffer, so no byte is blended twice. A shorter row is blended in the side buffer and copied back.
QV_SWEEP_TARGETS void BlendRows(std::uint8_t* dst, std::ptrdiff_t dstStride, const std::uint8_t* cov,
                               std::ptrdiff_t covStride, std::int64_t rows, int n, const std::uint8_t* pat) {
  std::uint8_t side[kBlendChunk] = {};
  const int whole = n / kBlendChunk * kBlendChunk, rest = n - whole;
  for (std::int64_t i = 0; i < rows; ++i, dst += dstStride, cov += covStride) {
    if (whole == 0) {
      CopyShort(side, dst, n);
      BlendChunk(side, side, cov, pat);
      CopyShort(dst, side, n);
      continue;
    }
    if (rest) BlendChunk(side, dst + n - kBlendChunk, cov + n - kBlendChunk, pat);
    for (int j = 0; j < whole; j += kBlendChunk) BlendChunk(dst + j, dst + j, cov + j, pat);
    if (rest) CopyShort(dst + whole, side + kBlendChunk - rest, rest);
  }
}

// Blends colour c into the 24-bit bitmap through the entry's inked part, the coverage's top-left
// pixel placed at device (x0, y0), inside clip only: each channel d becomes
// (c * a + d * (255 - a) + 127) div 255 for a coverage a, so full coverage gives c exactly and
// none leaves d as it was.
void BlendCoverage(TBitmap& bmp, const TTextEntry& e, std::int64_t x0, std::int64_t y0, const TRect64& clip,
                   TColor c) {
  const QRect& inked = e.Inked;
  if (e.Ink.empty() || inked.isEmpty()) return;
  const TRect64 area = Intersect64(
      TRect64{x0 + inked.left(), y0 + inked.top(), x0 + inked.right() + 1, y0 + inked.bottom() + 1}, clip);
  if (area.IsEmpty()) return;
  // The colour as bytes in pixel order, pat[j] the channel j mod 3 of c.
  std::uint8_t pat[kBlendChunk];
  for (int j = 0; j < kBlendChunk; j += 3) StoreRGB24(pat + j, ToRGB24(c));
  const std::ptrdiff_t covStride = 3 * inked.width();
  const std::uint8_t* cov = e.Ink.data() + (area.Top - y0 - inked.top()) * covStride + 3 * (area.Left - x0 - inked.left());
  std::uint8_t* dst = bmp.ScanLine(static_cast<int>(area.Top)) + 3 * area.Left;
  BlendRows(dst, bmp.BytesPerLine(), cov, covStride, area.Bottom - area.Top, static_cast<int>(3 * (area.Right - area.Left)),
            pat);
}

}  // namespace

bool QtTextAvailable() { return HaveGuiApp(); }

std::uint64_t QtTextRasterisations() { return gRasterisations.load(std::memory_order_relaxed); }

int FontPixelSize(const TFont& font) { return HaveGuiApp() ? PixelSizeFor(font) : 0; }

TSize QtTextExtent(const TFont& font, const std::string& text) {
  if (!HaveGuiApp()) return TSize{};
  return Lookup(font, text).Extent;
}

// On a monochrome bitmap the glyphs are drawn without antialiasing and only white stays 1.
void QtDrawText(TBitmap& bmp, const TFont& Font, const std::string& text, std::int64_t dx, std::int64_t dy,
                const TRect& clip) {
  const bool mono = bmp.Monochrome();
  if (!mono) {
    // Looked up again here: getting the context or filling the cell may have added entries.
    TTextEntry& entry = Lookup(Font, text);
    Rasterise(entry, Font);
    BlendCoverage(bmp, entry, dx - entry.Margin, dy - entry.Margin, TRect64{clip.Left, clip.Top, clip.Right, clip.Bottom},
                  ColorToRGB(Font.Color()));
    return;
  }
  const QFont font = ToQFont(Font, !mono);
  const QFontMetrics fm(font);
  const QRect qclip(clip.Left, clip.Top, clip.Width(), clip.Height());
  // Paints onto an image whose pixel (0, 0) is device pixel `topLeft`: the runs that may reach
  // into the clip (within a cell height of it, for overhangs), up to the first beyond it.
  auto paint = [&](QImage& image, QPoint topLeft) {
    QPainter p(&image);
    p.translate(-topLeft);
    p.setClipRect(qclip);
    p.setFont(font);
    p.setPen(ToQColor(Font.Color()));
    p.setRenderHint(QPainter::TextAntialiasing, !mono);
    const std::int64_t margin = fm.ascent() + fm.descent();
    std::int64_t x = dx;
    ForEachRun(text, [&](const QString& run) {
      if (x - margin > clip.Right) return false;
      const int w = fm.horizontalAdvance(run);
      if (x + w + margin >= clip.Left)
        p.drawText(QPointF(static_cast<double>(x), static_cast<double>(dy + fm.ascent())), run);
      x += w;
      return true;
    });
  };

  // Monochrome: draw on a 24-bit copy of the clip area and bring the result back.
  QImage image(qclip.size(), QImage::Format_BGR888);
  for (int j = 0; j < qclip.height(); ++j)
    for (int i = 0; i < qclip.width(); ++i)
      image.setPixel(i, j, bmp.GetPixelRGB(qclip.left() + i, qclip.top() + j) == clWhite ? 0xFFFFFFFFu : 0xFF000000u);
  paint(image, qclip.topLeft());
  for (int j = 0; j < qclip.height(); ++j)
    for (int i = 0; i < qclip.width(); ++i) {
      const QRgb c = image.pixel(i, j);
      bmp.SetPixelRGB(qclip.left() + i, qclip.top() + j, RGB(qRed(c), qGreen(c), qBlue(c)));
    }
}

void CountTextClient(int delta) { gTextClients.fetch_add(delta, std::memory_order_relaxed); }

}  // namespace qv
