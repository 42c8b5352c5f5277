// Image lists: masked images of one size, drawn through a canvas with their transparency or
// rendered into a bitmap, and the image-list stream: a 28-byte "IL" header, then the colour strip
// and the mask strip as Windows bitmap files holding the slots four to a row.
#include <QvControls/imglist.h>

#include "dc_p.h"
#include "graphics_p.h"
#include "pixel_blocks_p.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace qv {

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
  ++FGeneration;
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
  image->Mask.resize(Transparent.size());
  auto it = Transparent.cbegin();
  for (std::uint8_t& m : image->Mask) m = *it++ ? 0xFF : 0;
  FImages.push_back(std::move(image));
  ++FGeneration;
  return Count() - 1;
}

void TCustomImageList::Clear() {
  FImages.clear();
  ++FGeneration;
}

bool TCustomImageList::GetPixel(int Index, int X, int Y, TColor& Color, bool& Transparent) const {
  if (Index < 0 || Index >= Count() || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return false;
  const TImage& image = *FImages[static_cast<std::size_t>(Index)];
  Color = image.Pixels.GetPixelRGB(X, Y);
  Transparent = image.Mask[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X)] != 0;
  return true;
}

namespace {

using namespace detail;

// A rectangle of pixels worked row by row: Columns pixels of Rows rows of the target, the image
// and its mask (one byte per pixel), each with its own distance from row to row.
struct TMaskedRows {
  std::uint8_t* Dst;
  std::ptrdiff_t DstStride;
  const std::uint8_t* Src;
  std::ptrdiff_t SrcStride;
  const std::uint8_t* Mask;
  std::ptrdiff_t MaskStride;
  int Columns, Rows;
};

// The block of d with the pixels of s put in where the mask byte is 0; where it is 0xFF d stays.
// The 16 mask bytes are spread over the three bytes of their pixels (k) and then
// (s & ~k) | (d & k) picks each byte. Picking again gives the same bytes, so blocks may overlap.
QV_KERNEL TBlock Select(const TBlock& s, const TBlock& d, TVec16 m) {
  const TBlock k = SpreadGrey(m);
  TBlock r;
  for (int i = 0; i < 3; ++i) r.V[i] = (s.V[i] & ~k.V[i]) | (d.V[i] & k.V[i]);
  return r;
}

// The block of s with its transparent pixels black: s & ~k, k the mask spread as above.
QV_KERNEL TBlock OverBlack(const TBlock& s, TVec16 m) {
  const TBlock k = SpreadGrey(m);
  TBlock r;
  for (int i = 0; i < 3; ++i) r.V[i] = s.V[i] & ~k.V[i];
  return r;
}

// A row of n pixels of s into d where the mask paints.
QV_KERNEL void SelectRow(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, const std::uint8_t* __restrict m,
                         int n) {
  ForEachBlock(
      n, [&](int x) { return Select(LoadBlock(s + 3 * x), LoadBlock(d + 3 * x), Load16(m + x)); },
      [&](int x, const TBlock& b) { StoreBlock(d + 3 * x, b); },
      [&](int k) { StorePartial(d, 3 * k, Select(LoadPartial(s, 3 * k), LoadPartial(d, 3 * k), LoadPartial16(m, k))); });
}

// The image's opaque pixels drawn as they are.
QV_SWEEP_TARGETS void DrawRows(const TMaskedRows& r) {
  for (int y = 0; y < r.Rows; ++y)
    SelectRow(r.Dst + y * r.DstStride, r.Src + y * r.SrcStride, r.Mask + y * r.MaskStride, r.Columns);
}

// The image's opaque pixels drawn in grey: each row's pixels are first made grey, the luminance
// (r * 77 + g * 150 + b * 29) / 256 moved half way toward white, in all three bytes.
QV_SWEEP_TARGETS void DrawGreyRows(const TMaskedRows& r) {
  std::uint8_t grey[3 * kMaxImageListSize];
  for (int y = 0; y < r.Rows; ++y) {
    const std::uint8_t* s = r.Src + y * r.SrcStride;
    for (int x = 0; x < r.Columns; ++x, s += 3) {
      const int luma = (s[2] * 77 + s[1] * 150 + s[0] * 29) >> 8;
      const auto light = static_cast<std::uint8_t>((luma + 255) / 2);
      grey[3 * x] = grey[3 * x + 1] = grey[3 * x + 2] = light;
    }
    SelectRow(r.Dst + y * r.DstStride, grey, r.Mask + y * r.MaskStride, r.Columns);
  }
}

// The image over black into rows of their own (Dst's previous bytes do not matter).
QV_SWEEP_TARGETS void OverBlackRows(const TMaskedRows& r) {
  for (int y = 0; y < r.Rows; ++y) {
    std::uint8_t* __restrict d = r.Dst + y * r.DstStride;
    const std::uint8_t* __restrict s = r.Src + y * r.SrcStride;
    const std::uint8_t* __restrict m = r.Mask + y * r.MaskStride;
    ForEachBlock(
        r.Columns, [&](int x) { return OverBlack(LoadBlock(s + 3 * x), Load16(m + x)); },
        [&](int x, const TBlock& b) { StoreBlock(d + 3 * x, b); },
        [&](int k) { StorePartial(d, 3 * k, OverBlack(LoadPartial(s, 3 * k), LoadPartial16(m, k))); });
  }
}

// Eight mask bytes (each 0 or 0xFF) as one byte of a silhouette, mask byte i in bit 7 - i.
// Read as a little-endian word and masked with 0x0101..01, the word holds b_i (0 or 1) at bit 8i.
// The factor 0x8040201008040201 is the sum of 2^(63 - 9j), j = 0 .. 7, so the product is the
// sum of b_i * 2^(63 + 8i - 9j). For j = i that is bit 63 - i, bit 7 - i of the top byte; for
// j > i it is below bit 56 and for j < i above bit 63 (dropped), and no two (i, j) give the same
// bit (8i - 9j = 8i' - 9j' needs i = i'), so nothing carries into the top byte: >> 56 is the answer.
std::uint8_t PackMask8(const std::uint8_t* m) {
  std::uint64_t w;
  std::memcpy(&w, m, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return static_cast<std::uint8_t>(((w & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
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
    // columns xBegin .. xEnd - 1 land in the clip. The rows go 16 pixels at a time, their mask
    // bytes picking the image's or the target's bytes.
    TBitmap& target = *dc->Bitmap;
    const TRect64 clip = DeviceClip(*dc);
    const std::int64_t ox = std::int64_t{X} + dc->State.Origin.X, oy = std::int64_t{Y} + dc->State.Origin.Y;
    const auto yBegin = static_cast<int>(std::clamp<std::int64_t>(clip.Top - oy, 0, FHeight));
    const auto yEnd = static_cast<int>(std::clamp<std::int64_t>(clip.Bottom - oy, 0, FHeight));
    const auto xBegin = static_cast<int>(std::clamp<std::int64_t>(clip.Left - ox, 0, FWidth));
    const auto xEnd = static_cast<int>(std::clamp<std::int64_t>(clip.Right - ox, 0, FWidth));
    if (yBegin >= yEnd || xBegin >= xEnd) return;
    // Target column ox + x for image column x; ox + xBegin is inside the clip, so not negative.
    const TMaskedRows rows{target.ScanLine(static_cast<int>(oy + yBegin)) + 3 * (ox + xBegin),
                           target.BytesPerLine(),
                           image.Pixels.ScanLine(yBegin) + 3 * static_cast<std::ptrdiff_t>(xBegin),
                           image.Pixels.BytesPerLine(),
                           image.Mask.data() + static_cast<std::ptrdiff_t>(yBegin) * FWidth + xBegin,
                           FWidth,
                           xEnd - xBegin,
                           yEnd - yBegin};
    if (Enabled)
      DrawRows(rows);
    else
      DrawGreyRows(rows);
    return;
  }
  // Pixel by pixel through the canvas.
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      if (image.Mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)]) continue;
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
    // of the row built whole from eight mask bytes, the first pixel in its top bit; the bits
    // beyond the last pixel keep what they hold, as when every pixel's bit is set or cleared on
    // its own.
    // The sizes are read once: the stores into the rows could otherwise be taken to change them.
    const int w = FWidth, h = FHeight;
    const std::ptrdiff_t stride = Bitmap.BytesPerLine();
    const int whole = w >> 3;  // whole bytes of a row
    const int n = w & 7;       // pixels in the last, partial byte
    const std::uint8_t* mask = image.Mask.data();
    std::uint8_t* row = Bitmap.ScanLine(0);
    for (int y = 0; y < h; ++y, row += stride, mask += w) {
      for (int i = 0; i < whole; ++i) row[i] = PackMask8(mask + 8 * i);
      if (n == 0) continue;
      std::uint8_t tail[8] = {};
      for (int k = 0; k < n; ++k) tail[k] = mask[8 * whole + k];
      // The last n mask bytes followed by zero bytes: the n pixels land in bits 7 .. 8 - n of
      // the packed byte, the bits below are 0. `used` marks them: 0xFF00 >> n has its ones in
      // bits 15 - n .. 8 - n, and the low byte keeps those in bits 7 .. 8 - n.
      const unsigned used = (0xFF00u >> n) & 0xFFu;
      std::uint8_t& b = row[whole];
      b = static_cast<std::uint8_t>((b & ~used) | PackMask8(tail));
    }
    return;
  }
  if (!image.Pixels.Monochrome() && image.Pixels.Width() >= FWidth && image.Pixels.Height() >= FHeight) {
    // The image's rows with their transparent pixels made black.
    OverBlackRows(TMaskedRows{Bitmap.ScanLine(0), Bitmap.BytesPerLine(), image.Pixels.ScanLine(0),
                              image.Pixels.BytesPerLine(), image.Mask.data(), FWidth, FWidth, FHeight});
    return;
  }
  for (int y = 0; y < FHeight; ++y) {
    std::uint8_t* row = Bitmap.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      const bool clear = image.Mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)] != 0;
      const TColor c = clear ? clBlack : image.Pixels.GetPixelRGB(x, y);
      StoreRGB24(row + 3 * static_cast<std::size_t>(x), ToRGB24(c));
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
    image->Mask.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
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
        image->Mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = clear ? 0xFF : 0;
      }
    }
    images.push_back(std::move(image));
  }
  // Nothing has changed until here.
  FWidth = w;
  FHeight = h;
  FImages = std::move(images);
  ++FGeneration;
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
      const TRGB24 px = ToRGB24(c);
      d.insert(d.end(), {px.B, px.G, px.R, 0});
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

}  // namespace qv
