// The device context behind an HDC, shared by the graphics and control parts of the host layer
// (a control makes its window-surface context with CreateBitmapDC and may adjust it here).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <QvControls/graphics.h>

namespace qv {

// A rectangle in 64-bit device coordinates, so that a logical coordinate plus the origin never
// overflows. Right and bottom are exclusive.
struct TRect64 {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect64&, const TRect64&) = default;
};

inline TRect64 Intersect64(const TRect64& a, const TRect64& b) {
  TRect64 r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return TRect64{};
  return r;
}

// A 64-bit coordinate brought back into the 32-bit range.
inline int SaturateInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The part of a context's state that SaveDC saves and RestoreDC brings back.
struct TDCState {
  TPoint Origin;           // viewport origin: device = logical + Origin
  bool HasClip = false;    // false: the whole bitmap
  TRect64 Clip;            // device coordinates, not yet limited to the bitmap
  TColor TextColor = clBlack;
  TColor BkColor = clWhite;
};

struct TDeviceContext {
  TBitmap* Bitmap = nullptr;  // not owned; must outlive the context
  TDCState State;
  std::vector<TDCState> Saved;
};

// The clip in device coordinates limited to the bitmap's current bounds (empty without a bitmap).
TRect64 DeviceClip(const TDeviceContext& dc);

}  // namespace qv
