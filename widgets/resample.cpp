// A face read at logical size from device pixels and written back, at a device pixel ratio other
// than 1: per-axis tap tables cached for the thread, row kernels down and across.
#include "resample_p.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "pixel_blocks_p.h"

namespace qv::detail {

namespace {

// The byte of each channel in a 32-bit xRGB pixel in memory.
constexpr bool kLittle = std::endian::native == std::endian::little;
constexpr int kBlue = kLittle ? 0 : 3, kGreen = kLittle ? 1 : 2, kRed = kLittle ? 2 : 1, kAlpha = kLittle ? 3 : 0;

// The tables of one axis kept for the thread: the kCachedAxes last used, for as many origins and
// sizes (a window's buttons in a row share their vertical axis, in a column their horizontal one).
constexpr int kCachedAxes = 16;

template <class Key, class Table>
class AxisCache {
 public:
  template <class FMake>
  const Table& get(const Key& key, FMake make) {
    Entry* oldest = &m_entries[0];
    for (Entry& e : m_entries) {
      if (e.used != 0 && e.key == key) {
        e.used = ++m_clock;
        return e.table;
      }
      if (e.used < oldest->used) oldest = &e;
    }
    oldest->key = key;
    make(oldest->table);
    oldest->used = ++m_clock;
    return oldest->table;
  }

 private:
  struct Entry {
    Key key{};
    Table table;
    std::uint64_t used = 0;  // 0: empty
  };
  std::array<Entry, kCachedAxes> m_entries;
  std::uint64_t m_clock = 0;
};

// ---------------------------------------------------------------------------------------------
// Reading: logical pixels from the device pixels they cover

// One axis of the read. Logical pixel i reads the device pixels index[i * taps + k], k < taps,
// weighted by weight[i * taps + k] in 1/256 (summing to 256); a pixel that reads fewer has its
// last one again with weight 0. Only the logical pixels [first, end) meet the image; they read
// the device pixels [lo, hi).
struct ReadAxis {
  int taps = 1;
  int first = 0, end = 0;
  int lo = 0, hi = 0;
  std::vector<std::int32_t> index;
  std::vector<std::uint16_t> weight;
};

struct ReadKey {
  double origin = 0, ratio = 0;
  int logical = 0, devices = 0;
  bool operator==(const ReadKey&) const = default;
};

// Logical pixel i covers [o + i r, o + (i + 1) r), met by the pixels first .. first + count - 1
// inside the image, each weighted by the length it meets over the length met inside the image.
void makeReadAxis(ReadAxis& axis, const ReadKey& key) {
  struct Taps {
    int first = 0, count = 0;
    std::uint32_t weight[kMaxReadTaps] = {};
  };
  const int n = key.logical;
  std::vector<Taps> taps(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = key.origin + i * key.ratio, b = a + key.ratio;
    const int first = std::max(static_cast<int>(std::floor(a)), 0);
    const int end = std::min(static_cast<int>(std::ceil(b)), key.devices);
    Taps& t = taps[static_cast<std::size_t>(i)];
    t.first = first;
    t.count = std::clamp(end - first, 0, kMaxReadTaps);
    double length[kMaxReadTaps] = {}, sum = 0;
    for (int k = 0; k < t.count; ++k) {
      length[k] = std::max(std::min(b, first + k + 1.0) - std::max(a, static_cast<double>(first + k)), 0.0);
      sum += length[k];
    }
    if (sum <= 0) {
      t.count = 0;
      continue;
    }
    // Each weight rounded down, the last tap takes what is left, so that they sum to 256.
    std::uint32_t given = 0;
    for (int k = 0; k + 1 < t.count; ++k) given += t.weight[k] = static_cast<std::uint32_t>(256.0 * length[k] / sum);
    t.weight[t.count - 1] = 256 - given;
  }
  // The pixels that meet the image are one run (the intervals move one way), and so are the
  // device pixels they read (each interval starts where the one before ends).
  axis.taps = 1;
  axis.first = n, axis.end = 0, axis.lo = key.devices, axis.hi = 0;
  for (int i = 0; i < n; ++i) {
    const Taps& t = taps[static_cast<std::size_t>(i)];
    if (t.count == 0) continue;
    axis.taps = std::max(axis.taps, t.count);
    axis.first = std::min(axis.first, i), axis.end = i + 1;
    axis.lo = std::min(axis.lo, t.first), axis.hi = std::max(axis.hi, t.first + t.count);
  }
  if (axis.end <= axis.first) axis.first = axis.end = axis.lo = axis.hi = 0;
  const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(axis.taps);
  axis.index.assign(size, axis.lo);
  axis.weight.assign(size, 0);
  for (int i = 0; i < n; ++i) {
    const Taps& t = taps[static_cast<std::size_t>(i)];
    for (int k = 0; k < axis.taps && t.count > 0; ++k) {
      const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(axis.taps) + static_cast<std::size_t>(k);
      axis.index[at] = t.first + std::min(k, t.count - 1);
      axis.weight[at] = static_cast<std::uint16_t>(k < t.count ? t.weight[k] : 0);
    }
  }
}

const ReadAxis& readAxis(double origin, double ratio, int logical, int devices) {
  thread_local AxisCache<ReadKey, ReadAxis> cache;
  const ReadKey key{origin, ratio, logical, devices};
  return cache.get(key, [&](ReadAxis& axis) { makeReadAxis(axis, key); });
}

// The bits every pixel of p[0 .. n) has.
QV_SWEEP_TARGETS std::uint32_t commonBits(const std::uint32_t* p, int n) {
  std::uint32_t all = ~0u;
  for (int i = 0; i < n; ++i) all &= p[i];
  return all;
}

// The one loop of the chunked kernels, whose trip count the compiler sees, so that it makes
// vector code at every optimisation level: AChunk(i) for the chunks of kChunk bytes at
// i = 0, kChunk, ..., the last one ending at n and overlapping the one before (n >= kChunk).
// Each byte of the result is a function of the inputs at its place, so the bytes two chunks
// share get the same value twice.
template <class FChunk>
QV_KERNEL void forEachChunk(int n, FChunk AChunk) {
  for (int i = 0;; i = std::min(i + kChunk, n - kChunk)) {
    AChunk(i);
    if (i == n - kChunk) return;
  }
}

// Down: out[i] = sum over k < taps of weight[k] * rows[k][i], for the bytes i < n of the device
// rows a logical row reads. At most 256 * 255 (the weights sum to 256): 16 bits.
QV_SWEEP_TARGETS void downToLogical(std::uint16_t* __restrict out, const std::uint8_t* const* rows,
                                    const std::uint16_t* weight, int taps, int n) {
  if (n < kChunk) {  // a few device pixels
    for (int i = 0; i < n; ++i) {
      std::uint32_t sum = 0;
      for (int k = 0; k < taps; ++k) sum += std::uint32_t{weight[k]} * rows[k][i];
      out[i] = static_cast<std::uint16_t>(sum);
    }
    return;
  }
  forEachChunk(n, [&](int i) {
    std::uint16_t sum[kChunk];
    const std::uint8_t* row = rows[0] + i;
    const std::uint16_t w = weight[0];
    for (int j = 0; j < kChunk; ++j) sum[j] = static_cast<std::uint16_t>(w * row[j]);
    for (int k = 1; k < taps; ++k) {
      const std::uint8_t* rowK = rows[k] + i;
      const std::uint16_t wK = weight[k];
      for (int j = 0; j < kChunk; ++j) sum[j] = static_cast<std::uint16_t>(sum[j] + wK * rowK[j]);
    }
    std::memcpy(out + i, sum, sizeof sum);
  });
}

// Four 16-bit lanes in one word, lane L (the L-th in memory) at bits 16 L .. 16 L + 15. Sums of
// products that stay below 2^16 in every lane, or below 2^32 in lanes 0 and 2 of one word, are
// taken for all its lanes at once.
QV_KERNEL std::uint64_t loadLanes(const std::uint16_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (!kLittle) v = v >> 48 | (v >> 16 & 0xffff0000u) | (v << 16 & 0xffff00000000u) | v << 48;
  return v;
}

QV_KERNEL void storeLanes(std::uint16_t* p, std::uint64_t v) {
  if constexpr (!kLittle) v = v >> 48 | (v >> 16 & 0xffff0000u) | (v << 16 & 0xffff00000000u) | v << 48;
  std::memcpy(p, &v, sizeof v);
}

constexpr std::uint64_t kEvenLanes = 0x0000ffff0000ffffu;

// Across: the logical pixels x in [first, end) of a row from its sums down (four lanes per device
// pixel from lo): out[3 x + c] = (2^15 + sum over k of weight[x, k] * down[index[x, k] - lo, c])
// >> 16, the mean of the device pixels rounded to nearest. At most 2^15 + 256 * 256 * 255 < 2^24,
// so the lanes are summed in pairs, lanes 0 and 2 in one word and 1 and 3 in another, 32 bits
// each.
void acrossToLogical(std::uint8_t* out, const std::uint16_t* down, const ReadAxis& xs) {
  const std::int32_t* index = xs.index.data() + static_cast<std::size_t>(xs.first) * static_cast<std::size_t>(xs.taps);
  const std::uint16_t* weight = xs.weight.data() + static_cast<std::size_t>(xs.first) * static_cast<std::size_t>(xs.taps);
  constexpr std::uint64_t half = (1ull << 15) | (1ull << 15) << 32;
  for (int x = xs.first; x < xs.end; ++x, index += xs.taps, weight += xs.taps) {
    std::uint64_t even = half, odd = half;
    for (int k = 0; k < xs.taps; ++k) {
      const std::uint64_t v = loadLanes(down + 4 * (index[k] - xs.lo));
      const std::uint64_t w = weight[k];
      even += w * (v & kEvenLanes);
      odd += w * ((v >> 16) & kEvenLanes);
    }
    // Lane L is in even (L even) or odd, at bit 16 (L & 2); the mean is its bits 16 .. 23.
    const auto mean = [&](int lane) { return static_cast<std::uint8_t>(((lane & 1) ? odd : even) >> (16 * (lane & 2) + 16)); };
    out[3 * x] = mean(kBlue);
    out[3 * x + 1] = mean(kGreen);
    out[3 * x + 2] = mean(kRed);
  }
}

struct DownTag;
struct RowTag;
struct AcrossTag;

// ---------------------------------------------------------------------------------------------
// Writing: device pixels from the logical pixels they cover

// One axis of the write. Device pixel d reads logical pixels at0[d] and at1[d] weighted by
// w0[d] and w1[d] in 1/256 (summing to 256; at1 is at0 where w1 is 0); near[d] .. far[d] are
// the ones with a weight. Both move one way with d, so the device pixels whose mean takes a
// logical pixel of [a, b) are [from[a], to[b]): from[x] the first d with far[d] >= x, to[x] the
// first d with near[d] >= x (x <= the face's size).
struct DeviceAxis {
  std::vector<std::int32_t> at0, at1, near, far, from, to;
  std::vector<std::uint16_t> w0, w1;
};

struct DeviceKey {
  double origin = 0, ratio = 0;
  int firstDevice = 0, devices = 0, logical = 0;
  bool operator==(const DeviceKey&) const = default;
};

// Device pixel d covers the logical interval [(d - o) / r, (d + 1 - o) / r) for the face's device
// origin o and ratio r, cut to the face [0, n). A device pixel is at most one logical pixel wide
// (r >= 1), so it meets two logical pixels at most; their weights are the lengths met over the
// length covered.
void makeDeviceAxis(DeviceAxis& axis, const DeviceKey& key) {
  const int n = key.devices, logical = key.logical;
  for (auto* v : {&axis.at0, &axis.at1, &axis.near, &axis.far}) v->assign(static_cast<std::size_t>(n), 0);
  axis.w0.assign(static_cast<std::size_t>(n), 0);
  axis.w1.assign(static_cast<std::size_t>(n), 0);
  for (int d = 0; d < n; ++d) {
    const std::size_t i = static_cast<std::size_t>(d);
    const double a = std::max(0.0, (key.firstDevice + d - key.origin) / key.ratio);
    const double b = std::min(static_cast<double>(logical), (key.firstDevice + d + 1 - key.origin) / key.ratio);
    const int first = std::clamp(static_cast<int>(std::floor(a)), 0, logical - 1);
    std::uint32_t w0 = 256;
    if (b > a && first + 1 < logical) {  // else an edge pixel the face only touches, or the last column
      const double split = std::min(b, first + 1.0);
      w0 = static_cast<std::uint32_t>(std::lround(256.0 * (split - a) / (b - a)));
    }
    axis.w0[i] = static_cast<std::uint16_t>(w0);
    axis.w1[i] = static_cast<std::uint16_t>(256 - w0);
    axis.at0[i] = first;
    axis.at1[i] = w0 < 256 ? first + 1 : first;
    axis.near[i] = w0 > 0 ? first : first + 1;
    axis.far[i] = axis.at1[i];
  }
  axis.from.assign(static_cast<std::size_t>(logical) + 1, n);
  axis.to.assign(static_cast<std::size_t>(logical) + 1, n);
  for (int x = 0, df = 0, dt = 0; x <= logical; ++x) {
    while (df < n && axis.far[static_cast<std::size_t>(df)] < x) ++df;
    while (dt < n && axis.near[static_cast<std::size_t>(dt)] < x) ++dt;
    axis.from[static_cast<std::size_t>(x)] = df;
    axis.to[static_cast<std::size_t>(x)] = dt;
  }
}

const DeviceAxis& deviceAxis(double origin, int firstDevice, int devices, double ratio, int logical) {
  thread_local AxisCache<DeviceKey, DeviceAxis> cache;
  const DeviceKey key{origin, ratio, firstDevice, devices, logical};
  return cache.get(key, [&](DeviceAxis& axis) { makeDeviceAxis(axis, key); });
}

// A 24-bit pixel's channels in the lanes of their bytes in a 32-bit xRGB pixel.
QV_KERNEL std::uint64_t spreadLanes(const std::uint8_t* p) {
  return std::uint64_t{p[0]} << 16 * kBlue | std::uint64_t{p[1]} << 16 * kGreen | std::uint64_t{p[2]} << 16 * kRed;
}

// Across: a logical row into device columns d < n, four lanes per device pixel in the image's
// byte order: out[4 d + c] = w0[d] * row[at0[d], c] + w1[d] * row[at1[d], c], at most 256 * 255
// in every lane (w0 + w1 = 256), so the lanes are summed at once; the alpha lane 256 * 255, so
// that its mean down is 255.
void acrossToDevice(std::uint16_t* out, const std::uint8_t* row, const DeviceAxis& xs, int n) {
  constexpr std::uint64_t alpha = std::uint64_t{256 * 255} << 16 * kAlpha;
  for (int d = 0; d < n; ++d) {
    const std::size_t i = static_cast<std::size_t>(d);
    const std::uint64_t v = xs.w0[i] * spreadLanes(row + 3 * xs.at0[i]) + xs.w1[i] * spreadLanes(row + 3 * xs.at1[i]);
    storeLanes(out + 4 * i, v | alpha);
  }
}

// Down: the bytes of device pixels from two rows across: out[i] = (2^15 + w0 * a0[i] + w1 *
// a1[i]) >> 16, the mean of the logical pixels rounded to nearest. At most 2^15 + 256 * 256 * 255.
QV_KERNEL std::uint8_t meanDown(std::uint32_t a0, std::uint32_t a1, std::uint32_t w0, std::uint32_t w1) {
  return static_cast<std::uint8_t>((32768u + w0 * a0 + w1 * a1) >> 16);
}

QV_SWEEP_TARGETS void downToDevice(std::uint8_t* __restrict out, const std::uint16_t* a0, const std::uint16_t* a1,
                                   std::uint32_t w0, std::uint32_t w1, int n) {
  if (n < kChunk) {  // a short run
    for (int i = 0; i < n; ++i) out[i] = meanDown(a0[i], a1[i], w0, w1);
    return;
  }
  forEachChunk(n, [&](int i) {
    for (int j = i; j < i + kChunk; ++j) out[j] = meanDown(a0[j], a1[j], w0, w1);
  });
}

// A run of logical pixels [first, end) of a row.
struct Run {
  int first, end;
};

// Appends the runs of row y where face and under differ: the equal stretches skipped eight bytes
// at a time, the changed ones walked pixel by pixel.
void appendChangedRuns(const std::uint8_t* face, const std::uint8_t* under, int w, std::vector<Run>& runs) {
  for (int x = 0; x < w;) {
    const int n = 3 * (w - x);
    const int byte = FirstDifference(face + 3 * x, under + 3 * x, n);
    if (byte == n) return;
    x += byte / 3;
    int end = x + 1;
    while (end < w && std::memcmp(face + 3 * end, under + 3 * end, 3) != 0) ++end;
    runs.push_back({x, end});
    x = end + 1;  // pixel end is unchanged (or the row's end)
  }
}

}  // namespace

bool readLogical(const QImage& image, QPointF origin, qreal ratio, TBitmap& face, const std::uint8_t* fresh) {
  const int W = face.Width(), H = face.Height();
  if (W <= 0 || H <= 0) return true;
  const ReadAxis& xs = readAxis(origin.x(), ratio, W, image.width());
  const ReadAxis& ys = readAxis(origin.y(), ratio, H, image.height());
  if (xs.end <= xs.first || ys.end <= ys.first) return true;
  if (image.format() != QImage::Format_RGB32)
    for (int r = ys.lo; r < ys.hi; ++r)
      if ((commonBits(reinterpret_cast<const std::uint32_t*>(image.constScanLine(r)) + xs.lo, xs.hi - xs.lo) &
           0xff000000u) != 0xff000000u)
        return false;
  const int bytes = 4 * (xs.hi - xs.lo);
  std::uint16_t* const down = Scratch<std::uint16_t, DownTag>(static_cast<std::size_t>(bytes));
  std::uint8_t* const row = Scratch<std::uint8_t, RowTag>(3 * static_cast<std::size_t>(W));
  const std::uint8_t* rows[kMaxReadTaps];
  for (int y = ys.first; y < ys.end; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(ys.taps);
    for (int k = 0; k < ys.taps; ++k) rows[k] = image.constScanLine(ys.index[at + static_cast<std::size_t>(k)]) + 4 * xs.lo;
    downToLogical(down, rows, ys.weight.data() + at, ys.taps, bytes);
    std::uint8_t* const dst = face.ScanLine(y);
    if (!fresh) {
      acrossToLogical(dst, down, xs);
      continue;
    }
    // Only the fresh pixels of the row are taken.
    acrossToLogical(row, down, xs);
    const std::uint8_t* freshRow = fresh + static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
    for (int x = xs.first; x < xs.end; ++x)
      if (freshRow[x]) std::memcpy(dst + 3 * x, row + 3 * x, 3);
  }
  return true;
}

void writeDevice(const TBitmap& face, const TBitmap* under, QPointF origin, qreal ratio, const QRect& cover,
                 const QRegion& clip, QImage& out, QPoint at) {
  const int W = face.Width(), H = face.Height();
  if (W <= 0 || H <= 0 || cover.isEmpty()) return;
  const DeviceAxis& xs = deviceAxis(origin.x(), cover.left(), cover.width(), ratio, W);
  const DeviceAxis& ys = deviceAxis(origin.y(), cover.top(), cover.height(), ratio, H);
  // The changed runs of each logical row: runs[rowRuns[y] .. rowRuns[y + 1]).
  thread_local std::vector<Run> runs;
  thread_local std::vector<std::size_t> rowRuns;
  runs.clear();
  rowRuns.resize(static_cast<std::size_t>(H) + 1);
  for (int y = 0; y < H; ++y) {
    rowRuns[static_cast<std::size_t>(y)] = runs.size();
    if (under)
      appendChangedRuns(face.ScanLine(y), under->ScanLine(y), W, runs);
    else
      runs.push_back({0, W});
  }
  rowRuns[static_cast<std::size_t>(H)] = runs.size();
  // The logical rows across, made when a device row first needs them: two consecutive rows at a
  // time (a device row's two), in slots by row.
  constexpr int kSlots = 4;
  const int cw = cover.width();
  std::uint16_t* const across = Scratch<std::uint16_t, AcrossTag>(kSlots * 4 * static_cast<std::size_t>(cw));
  int slotRow[kSlots] = {-1, -1, -1, -1};
  const auto acrossRow = [&](int y) {
    const int slot = y % kSlots;
    std::uint16_t* p = across + static_cast<std::size_t>(slot) * 4 * static_cast<std::size_t>(cw);
    if (slotRow[slot] != y) {
      acrossToDevice(p, face.ScanLine(y), xs, cw);
      slotRow[slot] = y;
    }
    return p;
  };
  uchar* const bits = out.bits();
  const std::ptrdiff_t bytesPerLine = out.bytesPerLine();
  for (const QRect& r : clip & cover) {
    const int c0 = r.left() - cover.left(), c1 = r.right() + 1 - cover.left();
    for (int dy = r.top(); dy <= r.bottom(); ++dy) {
      const std::size_t d = static_cast<std::size_t>(dy - cover.top());
      std::uint8_t* const line = bits + (dy - at.y()) * bytesPerLine + 4 * static_cast<std::ptrdiff_t>(cover.left() - at.x());
      // The device columns under a run of logical pixels changed in either row the device row
      // takes, cut to the rectangle.
      const auto put = [&](int first, int end) {
        const int s = std::max(xs.from[static_cast<std::size_t>(first)], c0);
        const int e = std::min(xs.to[static_cast<std::size_t>(end)], c1);
        if (s >= e) return;
        const std::uint16_t* a0 = acrossRow(ys.at0[d]);
        const std::uint16_t* a1 = acrossRow(ys.at1[d]);
        downToDevice(line + 4 * s, a0 + 4 * s, a1 + 4 * s, ys.w0[d], ys.w1[d], 4 * (e - s));
      };
      // The union of the two rows' runs, in order.
      const int y0 = ys.near[d], y1 = ys.far[d];
      const Run* a = runs.data() + rowRuns[static_cast<std::size_t>(y0)];
      const Run* aEnd = runs.data() + rowRuns[static_cast<std::size_t>(y0) + 1];
      const Run* b = y1 != y0 ? runs.data() + rowRuns[static_cast<std::size_t>(y1)] : aEnd;
      const Run* bEnd = y1 != y0 ? runs.data() + rowRuns[static_cast<std::size_t>(y1) + 1] : aEnd;
      int first = -1, end = -1;
      while (a != aEnd || b != bEnd) {
        const Run next = b == bEnd || (a != aEnd && a->first <= b->first) ? *a++ : *b++;
        if (first >= 0 && next.first <= end) {
          end = std::max(end, next.end);
          continue;
        }
        if (first >= 0) put(first, end);
        first = next.first, end = next.end;
      }
      if (first >= 0) put(first, end);
    }
  }
}

}  // namespace qv::detail
