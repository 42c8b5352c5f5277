// Image lists: masked images of one size, drawn through a canvas with their transparency or
// rendered into a bitmap, and the image-list stream: a 28-byte "IL" header, then the colour strip
// and the mask strip as Windows bitmap files holding the slots four to a row.
#include "imglist.h"

#include "dc_private.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 28;
constexpr std::uint16_t kMagic = 0x4C49;    // "IL"
constexpr std::uint16_t kVersion = 0x0101;
constexpr std::size_t kFileHeaderSize = 14;  // BITMAPFILEHEADER
constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr int kSlotsPerRow = 4;
constexpr std::size_t kTrailerSize = 22;     // zero bytes after the mask strip
constexpr std::int64_t kMaxBitmapSide = 1 << 20;
constexpr int kMaxImages = 0xFFFF;

std::uint16_t U16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}
std::int32_t I32(const std::vector<std::uint8_t>& d, std::size_t at) { return static_cast<std::int32_t>(U32(d, at)); }

void Put16(std::vector<std::uint8_t>& d, std::uint32_t v) {
  d.push_back(static_cast<std::uint8_t>(v));
  d.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& d, std::uint32_t v) {
  Put16(d, v & 0xFFFF);
  Put16(d, v >> 16);
}

[[noreturn]] void Fail(const std::string& what) { throw EImageListError("image-list stream: " + what); }

// Bytes per row of a bitmap file, 4-byte aligned: ((width * bpp + 31) / 32) * 4.
std::int64_t RowBytes(std::int64_t width, int bpp) { return (width * bpp + 31) / 32 * 4; }

// One bitmap file inside the stream, checked against the bytes that are really there.
struct TBmpFile {
  std::int64_t Width = 0, Height = 0;  // Height > 0
  bool TopDown = false;
  int Bpp = 0;
  std::size_t Pixels = 0;    // offset of the first stored row in the stream
  std::int64_t Stride = 0;
  std::size_t FileSize = 0;  // bytes the file takes in the stream

  // Offset of the row that is y-th from the top.
  std::size_t Row(std::int64_t y) const {
    return Pixels + static_cast<std::size_t>((TopDown ? y : Height - 1 - y) * Stride);
  }
};

TBmpFile ParseBmp(const std::vector<std::uint8_t>& d, std::size_t at, const std::string& what, bool mask) {
  const std::size_t left = d.size() - at;
  if (left < kFileHeaderSize + kInfoHeaderSize)
    Fail(what + " truncated: the bitmap headers need 54 bytes, " + std::to_string(left) + " left");
  if (d[at] != 'B' || d[at + 1] != 'M') Fail(what + " is not a bitmap file ('BM' missing)");
  const std::uint32_t fileSize = U32(d, at + 2);
  const std::uint32_t offBits = U32(d, at + 10);
  const std::uint32_t infoSize = U32(d, at + 14);
  const std::int32_t width = I32(d, at + 18);
  const std::int32_t height = I32(d, at + 22);
  const std::uint16_t planes = U16(d, at + 26);
  const std::uint16_t bpp = U16(d, at + 28);
  const std::uint32_t compression = U32(d, at + 30);
  const std::uint32_t sizeImage = U32(d, at + 34);
  const std::uint32_t clrUsed = U32(d, at + 46);

  if (fileSize < kFileHeaderSize + kInfoHeaderSize || fileSize > left)
    Fail(what + ": the file size field says " + std::to_string(fileSize) + " bytes, " + std::to_string(left) + " are there");
  if (infoSize != 40 && infoSize != 108 && infoSize != 124)
    Fail(what + ": unsupported bitmap info header size " + std::to_string(infoSize));
  if (planes != 1) Fail(what + ": " + std::to_string(planes) + " planes");
  if (mask ? bpp != 1 : (bpp != 24 && bpp != 32))
    Fail(what + ": " + std::to_string(bpp) + " bits per pixel (expected " + (mask ? "1" : "24 or 32") + ")");
  if (compression != 0) Fail(what + ": compressed bitmaps are not supported");
  // Height < 0 marks rows stored top-down.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0 || rows == 0 || width > kMaxBitmapSide || rows > kMaxBitmapSide)
    Fail(what + ": bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
  const std::uint64_t colours = mask ? (clrUsed == 0 ? 2 : clrUsed) : clrUsed;
  if (colours > 256) Fail(what + ": colour table of " + std::to_string(clrUsed) + " entries");
  if (mask && colours != 2) Fail(what + ": a mask needs a colour table of 2 entries, not " + std::to_string(colours));
  const std::uint64_t tableEnd = kFileHeaderSize + std::uint64_t{infoSize} + colours * 4;
  if (offBits < tableEnd || offBits > fileSize)
    Fail(what + ": pixel data offset " + std::to_string(offBits) + " outside the file (headers end at " +
         std::to_string(tableEnd) + ", the file at " + std::to_string(fileSize) + ")");
  const std::int64_t stride = RowBytes(width, bpp);
  const std::int64_t need = stride * rows;  // at most 2^20 * 2^22 bytes
  if (sizeImage != 0 && sizeImage < static_cast<std::uint64_t>(need))
    Fail(what + ": the image size field says " + std::to_string(sizeImage) + " bytes, the pixels need " + std::to_string(need));
  if (static_cast<std::uint64_t>(need) > fileSize - offBits)
    Fail(what + ": the pixels need " + std::to_string(need) + " bytes, the file holds " + std::to_string(fileSize - offBits));

  TBmpFile b;
  b.Width = width;
  b.Height = rows;
  b.TopDown = height < 0;
  b.Bpp = bpp;
  b.Pixels = at + offBits;
  b.Stride = stride;
  b.FileSize = fileSize;
  return b;
}

// Columns and rows of slots a strip needs for `slots` images of w x h.
void CheckStrip(const TBmpFile& b, const std::string& what, int slots, int w, int h) {
  if (slots == 0) return;
  const std::int64_t cols = std::min(slots, kSlotsPerRow);
  const std::int64_t rows = (slots + kSlotsPerRow - 1) / kSlotsPerRow;
  if (b.Width < cols * w || b.Height < rows * h)
    Fail(what + " (" + std::to_string(b.Width) + " x " + std::to_string(b.Height) + ") cannot hold " + std::to_string(slots) +
         " slots of " + std::to_string(w) + " x " + std::to_string(h));
}

// The bitmap file header and info header of a w x h strip of bpp bits, colours table entries.
void PutBmpHeaders(std::vector<std::uint8_t>& d, int w, int h, int bpp, int colours) {
  const auto stride = static_cast<std::uint32_t>(RowBytes(w, bpp));
  const auto offBits = static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + static_cast<std::size_t>(colours) * 4);
  const std::uint32_t image = stride * static_cast<std::uint32_t>(h);
  d.push_back('B');
  d.push_back('M');
  Put32(d, offBits + image);
  Put32(d, 0);
  Put32(d, offBits);
  Put32(d, kInfoHeaderSize);
  Put32(d, static_cast<std::uint32_t>(w));
  Put32(d, static_cast<std::uint32_t>(h));  // positive: bottom-up rows
  Put16(d, 1);
  Put16(d, static_cast<std::uint32_t>(bpp));
  Put32(d, 0);  // BI_RGB
  Put32(d, image);
  Put32(d, 0);
  Put32(d, 0);
  Put32(d, static_cast<std::uint32_t>(colours));
  Put32(d, 0);
}

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetSize(int w, int h) {
  if (w < 1 || h < 1 || w > kMaxImageListSize || h > kMaxImageListSize)
    throw EImageListError("image size " + std::to_string(w) + " x " + std::to_string(h) + " out of range (1 to " +
                          std::to_string(kMaxImageListSize) + ")");
  FWidth = w;
  FHeight = h;
  FImages.clear();
}

int TCustomImageList::Add(const TBitmap& Image, const std::vector<bool>& Transparent) {
  if (Image.Width() != FWidth || Image.Height() != FHeight ||
      Transparent.size() != static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight))
    throw EImageListError("an image of " + std::to_string(Image.Width()) + " x " + std::to_string(Image.Height()) +
                          " does not fit a list of " + std::to_string(FWidth) + " x " + std::to_string(FHeight));
  if (Count() >= kMaxImages) throw EImageListError("the image list is full");
  auto image = std::make_unique<TImage>();
  image->Pixels.SetSize(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) image->Pixels.SetPixelRGB(x, y, Image.GetPixelRGB(x, y));
  image->Transparent = Transparent;
  FImages.push_back(std::move(image));
  return Count() - 1;
}

void TCustomImageList::Clear() { FImages.clear(); }

bool TCustomImageList::GetPixel(int Index, int X, int Y, TColor& Color, bool& Transparent) const {
  if (Index < 0 || Index >= Count() || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return false;
  const TImage& image = *FImages[static_cast<std::size_t>(Index)];
  Color = image.Pixels.GetPixelRGB(X, Y);
  Transparent = image.Transparent[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X)];
  return true;
}

namespace {

// Mask bits first .. first + n - 1 (n <= 64) as the low n bits of a word, bit k from
// mask[first + k]; the bits are walked with one iterator instead of being indexed one by one.
std::uint64_t MaskBits(const std::vector<bool>& mask, std::size_t first, int n) {
  auto it = mask.cbegin() + static_cast<std::ptrdiff_t>(first);
  std::uint64_t bits = 0;
  for (int k = 0; k < n; ++k, ++it) bits |= static_cast<std::uint64_t>(*it) << k;
  return bits;
}

// The low n bits set, 0 <= n <= 64.
std::uint64_t LowBits(int n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// Byte masks of four pixels: kKeep[v] is 0xFF in the three bytes of pixel j where bit j of v is
// set, 0 elsewhere (bytes 12 .. 15 are not used).
constexpr auto kKeep = [] {
  std::array<std::array<std::uint8_t, 16>, 16> t{};
  for (int v = 0; v < 16; ++v)
    for (int j = 0; j < 4; ++j)
      if ((v >> j) & 1) t[v][3 * j] = t[v][3 * j + 1] = t[v][3 * j + 2] = 0xFF;
  return t;
}();

// Four pixels (12 bytes) of dst become those of src where keep is 0xFF and stay where it is 0:
// d = (s & keep) | (d & ~keep), in a 64-bit and a 32-bit word.
void Select12(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* keep) {
  std::uint64_t d0, s0, k0;
  std::uint32_t d1, s1, k1;
  std::memcpy(&d0, dst, 8), std::memcpy(&d1, dst + 8, 4);
  std::memcpy(&s0, src, 8), std::memcpy(&s1, src + 8, 4);
  std::memcpy(&k0, keep, 8), std::memcpy(&k1, keep + 8, 4);
  d0 = (s0 & k0) | (d0 & ~k0), d1 = (s1 & k1) | (d1 & ~k1);
  std::memcpy(dst, &d0, 8), std::memcpy(dst + 8, &d1, 4);
}

}  // namespace

// Through the canvas, so its context's origin and clip rectangle apply. A disabled image is drawn
// in grey: the luminance (r * 77 + g * 150 + b * 29) / 256, moved half way toward white.
void TCustomImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const {
  if (Index < 0 || Index >= Count()) return;
  const TImage& image = *FImages[static_cast<std::size_t>(Index)];
  HDC dc = Canvas.Handle();
  if (!dc || !dc->Bitmap) return;
  if (!dc->Bitmap->Monochrome() && !image.Pixels.Monochrome() && image.Pixels.Width() >= FWidth &&
      image.Pixels.Height() >= FHeight) {
    // A colour target: the pixels that Canvas.SetPixel would set, written straight into the
    // target's rows. The clip and the origin are taken once: image rows yBegin .. yEnd - 1 and
    // columns xBegin .. xEnd - 1 land in the clip. A row's mask is taken 64 pixels at a time as
    // a word whose set bits are the opaque pixels.
    TBitmap& target = *dc->Bitmap;
    const TRect64 clip = DeviceClip(*dc);
    const std::int64_t ox = std::int64_t{X} + dc->State.Origin.X, oy = std::int64_t{Y} + dc->State.Origin.Y;
    const auto yBegin = static_cast<int>(std::clamp<std::int64_t>(clip.Top - oy, 0, FHeight));
    const auto yEnd = static_cast<int>(std::clamp<std::int64_t>(clip.Bottom - oy, 0, FHeight));
    const auto xBegin = static_cast<int>(std::clamp<std::int64_t>(clip.Left - ox, 0, FWidth));
    const auto xEnd = static_cast<int>(std::clamp<std::int64_t>(clip.Right - ox, 0, FWidth));
    if (yBegin >= yEnd || xBegin >= xEnd) return;
    const std::uint8_t* src = image.Pixels.ScanLine(yBegin);
    // Target column ox + x for image column x; ox + xBegin is inside the clip, so not negative.
    std::uint8_t* dst = target.ScanLine(static_cast<int>(oy + yBegin)) + 3 * (ox + xBegin);
    for (int y = yBegin; y < yEnd; ++y, src += image.Pixels.BytesPerLine(), dst += target.BytesPerLine()) {
      const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
      for (int x0 = xBegin; x0 < xEnd; x0 += 64) {
        const int n = std::min(64, xEnd - x0);
        std::uint64_t opaque = ~MaskBits(image.Transparent, rowStart + static_cast<std::size_t>(x0), n) & LowBits(n);
        if (Enabled) {
          // Four pixels at a time through their byte mask (a transparent pixel is written back
          // as it was), the last few one by one.
          const std::uint8_t* s = src + 3 * static_cast<std::size_t>(x0);
          std::uint8_t* d = dst + 3 * static_cast<std::size_t>(x0 - xBegin);
          int k = 0;
          for (; k + 4 <= n; k += 4, s += 12, d += 12) Select12(d, s, kKeep[(opaque >> k) & 15].data());
          for (; k < n; ++k, s += 3, d += 3)
            if ((opaque >> k) & 1) d[0] = s[0], d[1] = s[1], d[2] = s[2];
          continue;
        }
        // Disabled: each run of opaque pixels in grey.
        while (opaque) {
          const int first = std::countr_zero(opaque);
          const int count = std::countr_one(opaque >> first);
          opaque &= ~LowBits(first + count);
          const std::uint8_t* s = src + 3 * static_cast<std::size_t>(x0 + first);
          std::uint8_t* d = dst + 3 * static_cast<std::size_t>(x0 + first - xBegin);
          for (int k = 0; k < count; ++k, s += 3, d += 3) {
            const int grey = (s[2] * 77 + s[1] * 150 + s[0] * 29) >> 8;
            const auto light = static_cast<std::uint8_t>((grey + 255) / 2);
            d[0] = d[1] = d[2] = light;
          }
        }
      }
    }
    return;
  }
  // Pixel by pixel through the canvas.
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      if (image.Transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)]) continue;
      TColor c = image.Pixels.GetPixelRGB(x, y);
      if (!Enabled) {
        const int grey = (GetRValue(c) * 77 + GetGValue(c) * 150 + GetBValue(c) * 29) >> 8;
        const int light = (grey + 255) / 2;
        c = RGB(light, light, light);
      }
      Canvas.SetPixel(X + x, Y + y, c);
    }
  }
}

void TCustomImageList::GetBitmap(int Index, TBitmap& Bitmap) const {
  if (Index < 0 || Index >= Count()) return;
  const TImage& image = *FImages[static_cast<std::size_t>(Index)];
  Bitmap.SetSize(FWidth, FHeight);
  if (Bitmap.Monochrome()) {
    // A silhouette: the transparent pixels white (bit 1), the others black (bit 0), each byte
    // of the row built whole, the first pixel in its top bit; the bits beyond the last pixel
    // keep what they hold, as when every pixel's bit is set or cleared on its own.
    auto it = image.Transparent.cbegin();
    std::uint8_t* row = Bitmap.ScanLine(0);
    for (int y = 0; y < FHeight; ++y, row += Bitmap.BytesPerLine()) {
      for (int x0 = 0; x0 < FWidth; x0 += 8) {
        const int n = std::min(8, FWidth - x0);
        unsigned bits = 0;
        for (int k = 0; k < n; ++k, ++it) bits = bits << 1 | static_cast<unsigned>(*it);
        // The n bits moved to the top of the byte; `used` marks them: 0xFF00 >> n has its ones
        // in bits 15 - n .. 8 - n, and the low byte keeps those in bits 7 .. 8 - n.
        bits <<= 8 - n;
        const unsigned used = (0xFF00u >> n) & 0xFFu;
        std::uint8_t& b = row[x0 >> 3];
        b = static_cast<std::uint8_t>((b & ~used) | bits);
      }
    }
    return;
  }
  if (!image.Pixels.Monochrome() && image.Pixels.Width() >= FWidth && image.Pixels.Height() >= FHeight) {
    // The image's rows copied whole, then its transparent pixels made black.
    const auto bytes = 3 * static_cast<std::size_t>(FWidth);
    for (int y = 0; y < FHeight; ++y) {
      std::uint8_t* row = Bitmap.ScanLine(y);
      std::memcpy(row, image.Pixels.ScanLine(y), bytes);
      auto it = image.Transparent.cbegin() + static_cast<std::ptrdiff_t>(y) * FWidth;
      for (int x = 0; x < FWidth; ++x, ++it)
        if (*it) std::memset(row + 3 * static_cast<std::size_t>(x), 0, 3);
    }
    return;
  }
  for (int y = 0; y < FHeight; ++y) {
    std::uint8_t* row = Bitmap.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      const bool clear = image.Transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)];
      const TColor c = clear ? clBlack : image.Pixels.GetPixelRGB(x, y);
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(GetBValue(c));
      p[1] = static_cast<std::uint8_t>(GetGValue(c));
      p[2] = static_cast<std::uint8_t>(GetRValue(c));
    }
  }
}

void TCustomImageList::ReadStream(const std::vector<std::uint8_t>& Data) {
  if (Data.size() < kHeaderSize)
    Fail("truncated: the header needs 28 bytes, " + std::to_string(Data.size()) + " are there");
  if (U16(Data, 0) != kMagic) Fail("not an image-list stream ('IL' missing)");
  if (U16(Data, 2) != kVersion) {
    char version[8];
    std::snprintf(version, sizeof version, "%04X", U16(Data, 2));
    Fail(std::string("unsupported version 0x") + version + " (expected 0x0101)");
  }
  const int count = U16(Data, 4);
  TImageListStreamHeader header;
  header.Capacity = U16(Data, 6);
  header.Grow = U16(Data, 8);
  const int w = U16(Data, 10);
  const int h = U16(Data, 12);
  header.BkColor = U32(Data, 14);
  header.Flags = U16(Data, 18);
  for (int i = 0; i < 4; ++i) header.Overlays[i] = static_cast<std::int16_t>(U16(Data, 20 + 2 * static_cast<std::size_t>(i)));
  if (w < 1 || h < 1 || w > kMaxImageListSize || h > kMaxImageListSize)
    Fail("image size " + std::to_string(w) + " x " + std::to_string(h) + " out of range (1 to " +
         std::to_string(kMaxImageListSize) + ")");
  if (count > header.Capacity)
    Fail("image count " + std::to_string(count) + " exceeds the capacity " + std::to_string(header.Capacity));

  const TBmpFile colour = ParseBmp(Data, kHeaderSize, "image strip", false);
  CheckStrip(colour, "image strip", header.Capacity, w, h);
  const bool masked = (header.Flags & ILC_MASK) != 0;
  TBmpFile mask;
  if (masked) {
    mask = ParseBmp(Data, kHeaderSize + colour.FileSize, "mask strip", true);
    CheckStrip(mask, "mask strip", header.Capacity, w, h);
  }

  std::vector<std::unique_ptr<TImage>> images;
  for (int i = 0; i < count; ++i) {
    auto image = std::make_unique<TImage>();
    image->Pixels.SetSize(w, h);
    image->Transparent.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    const std::int64_t x0 = static_cast<std::int64_t>(i % kSlotsPerRow) * w;
    const std::int64_t y0 = static_cast<std::int64_t>(i / kSlotsPerRow) * h;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(colour.Bpp / 8);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* src = Data.data() + colour.Row(y0 + y) + static_cast<std::size_t>(x0) * bytesPerPixel;
      std::uint8_t* dst = image->Pixels.ScanLine(y);
      for (int x = 0; x < w; ++x) std::memcpy(dst + 3 * static_cast<std::size_t>(x), src + bytesPerPixel * static_cast<std::size_t>(x), 3);
      if (!masked) continue;
      const std::uint8_t* bits = Data.data() + mask.Row(y0 + y);
      for (int x = 0; x < w; ++x) {
        const std::int64_t mx = x0 + x;
        const bool clear = (bits[mx >> 3] & (0x80u >> (mx & 7))) != 0;
        image->Transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = clear;
      }
    }
    images.push_back(std::move(image));
  }
  // Nothing has changed until here.
  FWidth = w;
  FHeight = h;
  FImages = std::move(images);
  FHeader = header;
}

// Transparent pixels keep the colour they have; empty slots are black and, in the mask, clear.
std::vector<std::uint8_t> TCustomImageList::WriteStream() const {
  const int capacity = std::min(std::max({FHeader.Capacity, Count(), 1}), kMaxImages);
  const int stripW = kSlotsPerRow * FWidth;
  const int stripH = (capacity + kSlotsPerRow - 1) / kSlotsPerRow * FHeight;
  const bool masked = (FHeader.Flags & ILC_MASK) != 0;

  std::vector<std::uint8_t> d;
  Put16(d, kMagic);
  Put16(d, kVersion);
  Put16(d, static_cast<std::uint32_t>(Count()));
  Put16(d, static_cast<std::uint32_t>(capacity));
  Put16(d, static_cast<std::uint32_t>(std::clamp(FHeader.Grow, 0, 0xFFFF)));
  Put16(d, static_cast<std::uint32_t>(FWidth));
  Put16(d, static_cast<std::uint32_t>(FHeight));
  Put32(d, FHeader.BkColor);
  Put16(d, FHeader.Flags);
  for (std::int16_t o : FHeader.Overlays) Put16(d, static_cast<std::uint16_t>(o));

  // The strips' rows from the bottom up, slot i at column (i mod 4) * Width, row (i div 4) * Height.
  auto pixelAt = [&](int x, int y, TColor& c, bool& clear) {
    const int index = (y / FHeight) * kSlotsPerRow + x / FWidth;
    if (!GetPixel(index, x % FWidth, y % FHeight, c, clear)) {
      c = clBlack;
      clear = true;
    }
  };
  PutBmpHeaders(d, stripW, stripH, 32, 0);
  for (int y = stripH - 1; y >= 0; --y) {
    for (int x = 0; x < stripW; ++x) {
      TColor c;
      bool clear;
      pixelAt(x, y, c, clear);
      d.push_back(static_cast<std::uint8_t>(GetBValue(c)));
      d.push_back(static_cast<std::uint8_t>(GetGValue(c)));
      d.push_back(static_cast<std::uint8_t>(GetRValue(c)));
      d.push_back(0);
    }
  }
  if (masked) {
    PutBmpHeaders(d, stripW, stripH, 1, 2);
    Put32(d, 0x00000000);  // colour 0: black, the image paints
    Put32(d, 0x00FFFFFF);  // colour 1: white, transparent
    const auto stride = static_cast<std::size_t>(RowBytes(stripW, 1));
    for (int y = stripH - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(stride, 0);
      for (int x = 0; x < stripW; ++x) {
        TColor c;
        bool clear;
        pixelAt(x, y, c, clear);
        if (clear) row[static_cast<std::size_t>(x) >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
      }
      d.insert(d.end(), row.begin(), row.end());
    }
  }
  d.insert(d.end(), kTrailerSize, 0);
  return d;
}
