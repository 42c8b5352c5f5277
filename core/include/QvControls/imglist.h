// Image lists: equally sized masked images, drawn with their transparency or rendered into a
// bitmap; and the reader of the image-list stream ("IL" header, colour strip and mask strip).
#pragma once

#include <QvControls/export.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QvControls/classes.h>
#include <QvControls/graphics.h>

namespace qv {

class QV_EXPORT EImageListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stream flags: the list has a mask strip; the colour depth is the device's.
constexpr std::uint16_t ILC_MASK = 0x0001;
constexpr std::uint16_t ILC_COLORDDB = 0x00FE;
// The largest Width and Height an image list takes.
constexpr int kMaxImageListSize = 256;

// The values of the stream's header beyond the size and the images. A list keeps what it read
// and writes it back, so a stream read and written again comes out byte for byte the same.
struct QV_EXPORT TImageListStreamHeader {
  int Capacity = 4;       // slots the strips hold; written as at least Count
  int Grow = 4;           // slots added when the list grows
  std::uint16_t Flags = ILC_MASK | ILC_COLORDDB;
  std::uint32_t BkColor = 0xFFFFFFFF;  // CLR_NONE
  std::int16_t Overlays[4] = {-1, -1, -1, -1};
};

class QV_EXPORT TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);  // 16 x 16, no images
  ~TCustomImageList() override;
  const char* ClassName() const override { return "TCustomImageList"; }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Clears the images; w and h from 1 to kMaxImageListSize, else EImageListError.
  void SetSize(int w, int h);
  int Count() const { return static_cast<int>(FImages.size()); }
  // Changes whenever the images do (SetSize, Add, Clear, ReadStream): what is drawn from the
  // list may be kept while it stays the same.
  std::uint64_t Generation() const { return FGeneration; }

  // Adds an image: colour pixels and a mask (true = transparent), Width x Height each; returns
  // its index. EImageListError when the sizes do not match or the list is full (65535).
  int Add(const TBitmap& Image, const std::vector<bool>& Transparent);
  void Clear();

  // Draws image Index with its transparency at (X, Y); nothing for an index without an image.
  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // Sizes Bitmap to Width x Height and renders image Index into it: a monochrome bitmap gets the
  // silhouette (0 black where the image paints, 1 white where it is transparent); a 24-bit one the
  // image over black. Nothing at all for an index without an image.
  void GetBitmap(int Index, TBitmap& Bitmap) const;

  // The stream: reads it (replacing size and images; throws EImageListError naming what is wrong,
  // leaving the list unchanged) and writes it.
  void ReadStream(const std::vector<std::uint8_t>& Data);
  std::vector<std::uint8_t> WriteStream() const;
  const TImageListStreamHeader& StreamHeader() const { return FHeader; }
  void SetStreamHeader(const TImageListStreamHeader& h) { FHeader = h; }

  // The image's pixel colour (RGB) and whether it is transparent there; false for an index or
  // a point without an image.
  bool GetPixel(int Index, int X, int Y, TColor& Color, bool& Transparent) const;

  // Where the form designer placed the (non-visual) list: kept and written back, no effect.
  TPoint DesignPos() const { return FDesignPos; }
  void SetDesignPos(TPoint p) { FDesignPos = p; }

 private:
  struct TImage {
    TBitmap Pixels;  // 24-bit
    // Width * Height bytes, row-major: 0xFF where the image is transparent, 0 where it paints.
    // A whole byte per pixel lets the drawing loops take 16 pixels' mask in one load.
    std::vector<std::uint8_t> Mask;
  };
  int FWidth = 16, FHeight = 16;
  std::vector<std::unique_ptr<TImage>> FImages;
  std::uint64_t FGeneration = 0;
  TImageListStreamHeader FHeader;
  TPoint FDesignPos;
};

class QV_EXPORT TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
  const char* ClassName() const override { return "TImageList"; }
};

}  // namespace qv
