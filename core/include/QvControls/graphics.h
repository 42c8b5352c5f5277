// Colours, rectangles, 24-bit and monochrome bitmaps, canvases, pens, brushes, fonts and
// device contexts of the host layer. No Qt type appears here; the Qt side lives in the .cpp files.
#pragma once

#include <QvControls/export.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// ---------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR for an RGB colour; 0xFF0000nn names system colour nn.
using TColor = std::int32_t;
using DWORD = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clGreen = 0x00008000;
constexpr TColor clOlive = 0x00008080;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clPurple = 0x00800080;
constexpr TColor clTeal = 0x00808000;
constexpr TColor clGray = 0x00808080;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clLime = 0x0000FF00;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clFuchsia = 0x00FF00FF;
constexpr TColor clAqua = 0x00FFFF00;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// Any colour to 0x00BBGGRR. System colours come from the application's palette while a
// QGuiApplication exists, otherwise from fixed classic values (clBtnFace 0xF0F0F0 …).
QV_EXPORT TColor ColorToRGB(TColor color);
// The colour's name ("clWhite", "clBtnFace") or an empty string; and the reverse (false when unknown).
QV_EXPORT std::string ColorToIdent(TColor color);
QV_EXPORT bool IdentToColor(const std::string& ident, TColor& color);

constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// One pixel of a 24-bit bitmap: bytes blue, green, red.
#pragma pack(push, 1)
struct TRGB24 {
  std::uint8_t B, G, R;
};
#pragma pack(pop)
static_assert(sizeof(TRGB24) == 3, "TRGB24 must match one 24-bit pixel");

// An RGB colour (0x00BBGGRR, no system colour) as a pixel's bytes, and those bytes stored.
constexpr TRGB24 ToRGB24(TColor rgb) {
  return TRGB24{static_cast<std::uint8_t>(GetBValue(rgb)), static_cast<std::uint8_t>(GetGValue(rgb)),
                static_cast<std::uint8_t>(GetRValue(rgb))};
}
inline void StoreRGB24(std::uint8_t* p, TRGB24 px) {
  p[0] = px.B;
  p[1] = px.G;
  p[2] = px.R;
}

// ---------------------------------------------------------------------------------------------
// Geometry: right and bottom are exclusive.
struct QV_EXPORT TPoint {
  std::int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
struct QV_EXPORT TSize {
  std::int32_t cx = 0, cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};
struct QV_EXPORT TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
inline TPoint Point(int x, int y) { return TPoint{x, y}; }

QV_EXPORT bool InflateRect(TRect& r, int dx, int dy);
QV_EXPORT bool PtInRect(const TRect& r, TPoint p);  // Left <= X < Right and Top <= Y < Bottom
QV_EXPORT bool IntersectRect(TRect& out, const TRect& a, const TRect& b);
// a * b / c, rounded to the nearest with an exact half away from zero; -1 when c is 0 or the
// result does not fit in 32 bits.
QV_EXPORT int MulDiv(int a, int b, int c);
// To the nearest integer, an exact half to the even neighbour.
QV_EXPORT std::int64_t Round(double v);

// ---------------------------------------------------------------------------------------------
// Device contexts: a target bitmap with a viewport origin, a clip rectangle, text and
// background colours, and a stack of saved states. Every canvas call goes through one.
struct TDeviceContext;
using HDC = TDeviceContext*;
struct QV_EXPORT TDCDeleter {
  void operator()(TDeviceContext* dc) const;
};
using TDCPtr = std::unique_ptr<TDeviceContext, TDCDeleter>;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;
constexpr TColor CLR_INVALID = static_cast<TColor>(0xFFFFFFFF);

QV_EXPORT int SaveDC(HDC dc);                          // the new depth, 0 on failure
QV_EXPORT bool RestoreDC(HDC dc, int savedDC);          // savedDC < 0: relative (-1 the last saved)
QV_EXPORT bool GetViewportOrgEx(HDC dc, TPoint* p);
QV_EXPORT bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* old);
// The region type of the new clip: RGN_ERROR without a context, NULLREGION when nothing of the
// bitmap is left inside it, otherwise SIMPLEREGION.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
QV_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
QV_EXPORT TColor SetTextColor(HDC dc, TColor color);    // the previous colour
QV_EXPORT TColor SetBkColor(HDC dc, TColor color);
QV_EXPORT bool BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);

// ---------------------------------------------------------------------------------------------
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;  // a set of TFontStyle bits
constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;

class QV_EXPORT TPen {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; }
  int Width() const { return FWidth; }
  void SetWidth(int w) { FWidth = w; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle s) { FStyle = s; }

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

class QV_EXPORT TBrush {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; if (FStyle == bsClear) FStyle = bsSolid; }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle s) { FStyle = s; }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Defaults: "Tahoma", Height -11 (8 points at 96 pixels per inch), clWindowText, no style,
// DEFAULT_CHARSET. Size and Height describe the same value: Height = -MulDiv(Size, 96, 72).
class QV_EXPORT TFont {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& n) { FName = n; }
  int Size() const;
  void SetSize(int points);
  int Height() const { return FHeight; }
  void SetHeight(int h) { FHeight = h; }
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles s) { FStyle = s; }
  std::uint8_t Charset() const { return FCharset; }
  void SetCharset(std::uint8_t c) { FCharset = c; }
  // Typographic features beyond name, height and style, for the host to apply as its text
  // layout does, written "name=value" and joined by ";" (the Qt host knows letter-spacing,
  // letter-spacing-percent, word-spacing, stretch, kerning, capitalization and hinting); empty
  // for none.
  const std::string& Features() const { return FFeatures; }
  void SetFeatures(const std::string& f) { FFeatures = f; }
  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;

 private:
  std::string FName = "Tahoma";
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  std::uint8_t FCharset = DEFAULT_CHARSET;
  std::string FFeatures;
};

class TBitmap;

// Drawing on a device context. A bitmap's canvas owns a context on that bitmap; a control's
// canvas is attached to a given context with SetHandle (the paint context).
// Lines leave out their end point; the pen is one pixel wide; a clear brush leaves the
// background under text and rectangles.
class QV_EXPORT TCanvas {
 public:
  TCanvas();
  explicit TCanvas(TBitmap* owner);  // a bitmap's own canvas
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }

  HDC Handle();                // the context; a control canvas asks its control for one
  void SetHandle(HDC dc);      // attach a foreign context, nullptr to detach
  void Lock() { ++FLockCount; }
  void Unlock() { if (FLockCount > 0) --FLockCount; }
  int LockCount() const { return FLockCount; }

  TColor Pixel(int x, int y);            // Pixels[x, y]: RGB, or CLR_INVALID outside the clip
  void SetPixel(int x, int y, TColor c);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const { return FPenPos; }
  void Polyline(const TPoint* points, int count);
  void Polyline(const std::vector<TPoint>& points) { Polyline(points.data(), static_cast<int>(points.size())); }
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void FillRect(const TRect& r);
  void TextOut(int x, int y, const std::string& text);  // UTF-8
  TSize TextExtent(const std::string& text);
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  void Draw(int x, int y, TBitmap* bitmap);
  TRect ClipRect();  // the clip rectangle in logical coordinates

  // Where a control canvas gets a context when none is attached (set by the control layer).
  using HandleProvider = HDC (*)(void* owner);
  void SetHandleProvider(HandleProvider provider, void* owner) { FProvider = provider; FProviderOwner = owner; }

 private:
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  HDC FHandle = nullptr;
  TDCPtr FOwnDC;  // a bitmap canvas's own context
  int FLockCount = 0;
  HandleProvider FProvider = nullptr;
  void* FProviderOwner = nullptr;
};

// Attaches a paint context to a canvas for one paint: lock and attach on entry, detach and unlock
// on every way out.
class QV_EXPORT TCanvasAttach {
 public:
  TCanvasAttach(TCanvas& ACanvas, HDC DC) : FCanvas(ACanvas) {
    FCanvas.Lock();
    FCanvas.SetHandle(DC);
  }
  ~TCanvasAttach() {
    FCanvas.SetHandle(nullptr);
    FCanvas.Unlock();
  }
  TCanvasAttach(const TCanvasAttach&) = delete;
  TCanvasAttach& operator=(const TCanvasAttach&) = delete;

 private:
  TCanvas& FCanvas;
};

enum TPixelFormat : std::uint8_t { pfDevice, pf1bit, pf24bit };

// An off-screen bitmap, 24-bit (bytes blue, green, red) or monochrome (1 bit per pixel, the
// most significant bit first, 1 = white). Rows are 4-byte aligned; ScanLine(0) is the top row.
// Resizing keeps the pixels that fit at the top left; new pixels are 0 (black).
// A new bitmap is 24-bit and 0 x 0; its canvas is made when it is first asked for.
class QV_EXPORT TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int w) { SetSize(w, FHeight); }
  void SetHeight(int h) { SetSize(FWidth, h); }
  void SetSize(int w, int h);  // negative sizes count as 0
  // The size set without keeping the pixels, for a scratch that is drawn whole after each
  // change: their values are unspecified until drawn, and the memory held is kept for the next
  // size as long as it is large enough (SetSize(0, 0) lets it go).
  void Reshape(int w, int h);
  TPixelFormat PixelFormat() const { return FMonochrome ? pf1bit : pf24bit; }
  void SetPixelFormat(TPixelFormat f) { SetMonochrome(f == pf1bit); }
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool mono);  // converts the pixels: white stays 1, anything else is 0

  // The start of row y, nullptr when y is outside the bitmap.
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  int BytesPerLine() const { return FStride; }
  TCanvas& Canvas();

  // Pixel access for the host layer and tests (RGB colours, no clipping beyond the bitmap).
  TColor GetPixelRGB(int x, int y) const;  // CLR_INVALID outside
  void SetPixelRGB(int x, int y, TColor c);
  void Assign(const TBitmap& other);  // copy size, format and pixels

 private:
  std::size_t BytesFor(int w, int h, std::int64_t& AStride) const;

  int FWidth = 0, FHeight = 0, FStride = 0;
  bool FMonochrome = false;
  std::vector<std::uint8_t> FBits;
  std::unique_ptr<TCanvas> FCanvas;
};

// A context on a bitmap that the caller owns (the window surfaces of controls use these).
QV_EXPORT TDCPtr CreateBitmapDC(TBitmap* target);
QV_EXPORT TBitmap* DCBitmap(HDC dc);  // the bitmap a context draws on

}  // namespace qv
