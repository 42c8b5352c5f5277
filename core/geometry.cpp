// Rectangle helpers, MulDiv and Round.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QvControls/graphics.h>

namespace qv {

namespace {

int Saturate(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

// Edges that would leave the 32-bit range stop at its limits.
bool InflateRect(TRect& r, int dx, int dy) {
  r.Left = Saturate(std::int64_t{r.Left} - dx);
  r.Top = Saturate(std::int64_t{r.Top} - dy);
  r.Right = Saturate(std::int64_t{r.Right} + dx);
  r.Bottom = Saturate(std::int64_t{r.Bottom} + dy);
  return true;
}

bool PtInRect(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// An empty intersection gives the empty rectangle (0, 0, 0, 0) and false.
bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) {
    out = TRect{};
    return false;
  }
  out = r;
  return true;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = std::int64_t{a} * b;
  const bool negative = (p < 0) != (c < 0);
  const std::uint64_t up = p < 0 ? 0 - static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p);
  const std::uint64_t uc = c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : static_cast<std::uint64_t>(c);
  // (|a * b| + floor(|c| / 2)) / |c|: the nearest magnitude, an exact half rounded up.
  const std::uint64_t q = (up + uc / 2) / uc;
  const std::int64_t result = negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(result);
}

// NaN gives 0; values beyond the 64-bit range give its limits.
std::int64_t Round(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return static_cast<std::int64_t>(r);
}

}  // namespace qv
