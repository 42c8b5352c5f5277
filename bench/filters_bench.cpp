// Speed of the pixel filters on a face-sized bitmap (89 x 26) and on 1920 x 1080, in pixels per
// second, beside their peers: OpenCV doing the blur's work (when OpenCV is found, see below), and
// one memcpy of the same bytes as the floor of every kernel. The cpu time is the whole process's. The filters work in
// place, so each iteration filters the previous iteration's result, except the colour blur and
// its peer, whose colour input is given back before each iteration; only the blur's cost depends
// on the pixels (grey or not, see below).
#include <QvControls/qvGlassFilters.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#ifdef QV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace qv;

namespace {

std::unique_ptr<TBitmap> NoiseBitmap(int w, int h, unsigned seed) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* px = bmp->ScanLine(y);
    for (int i = 0; i < 3 * w; ++i) px[i] = static_cast<std::uint8_t>(rng());
  }
  return bmp;
}

void Report(benchmark::State& state, const TBitmap& bmp) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bmp.Width()) * bmp.Height());
}

// The bitmap's bytes (rows with their padding), the amount every memcpy floor copies.
std::size_t Bytes(const TBitmap& bmp) {
  return static_cast<std::size_t>(bmp.BytesPerLine()) * static_cast<std::size_t>(bmp.Height());
}

// AFrom's bytes into ATo (the same size) with the clock stopped: the colour benchmarks give
// their input back before every iteration, and the copy is no part of the time.
void Restore(benchmark::State& state, const TBitmap& AFrom, TBitmap& ATo) {
  state.PauseTiming();
  std::memcpy(ATo.ScanLine(0), AFrom.ScanLine(0), Bytes(AFrom));
  state.ResumeTiming();
}

// The blur as the button runs it: radius 1, three passes across and four down. A grey bitmap
// (a shadow mask: its three channels equal) is blurred one byte per pixel; any other bitmap in
// all three channels. The blur works in place and its result is grey, so the colour case gets
// the whole colour noise back before every blur (Restore); the grey case is grey noise, which
// has no white part to skip.
void BM_BlurColour(benchmark::State& state) {
  const auto source = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  auto bmp = NoiseBitmap(source->Width(), source->Height(), 1);
  for (auto _ : state) {
    Restore(state, *source, *bmp);
    BlurBitmap(bmp.get(), 1, 3);
    benchmark::DoNotOptimize(bmp->ScanLine(0));
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

void BM_BlurGrey(benchmark::State& state) {
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  BlurBitmap(bmp.get(), 1, 3);  // grey from here on
  for (auto _ : state) {
    BlurBitmap(bmp.get(), 1, 3);
    benchmark::DoNotOptimize(bmp->ScanLine(0));
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

// The button's two shadow masks, black marks on white: the content mask of an 89 x 26 face
// (87 x 24, caption-like marks in rows 6 .. 18, columns 22 .. 64) and the arrow's (24 x 24, an
// 8 x 4 arrow mark), so the blur works on the marks' part only. The mask is copied back before
// every blur inside the timed part (a few kilobytes; BM_Memcpy1 shows what such a copy costs):
// pausing the clock costs more than these blurs.
std::unique_ptr<TBitmap> ButtonMask(bool AArrow) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(AArrow ? 24 : 87, 24);
  for (int y = 0; y < bmp->Height(); ++y) std::memset(bmp->ScanLine(y), 0xFF, 3 * static_cast<std::size_t>(bmp->Width()));
  auto mark = [&](int x, int y, std::uint8_t v) { std::memset(bmp->ScanLine(y) + 3 * x, v, 3); };
  if (AArrow) {
    // a bar of 8 (columns 11 .. 18) and a triangle of 5, 3, 1 beneath it, centred on column 14
    for (int x = 11; x <= 18; ++x) mark(x, 11, 0);
    for (int row = 1; row < 4; ++row)
      for (int x = 11 + row; x <= 17 - row; ++x) mark(x, 11 + row, 0);
  } else {
    std::mt19937 rng(3);
    for (int y = 6; y <= 18; ++y)
      for (int x = 22; x <= 64; ++x)
        if (rng() % 3 == 0) mark(x, y, rng() % 2 ? 0 : static_cast<std::uint8_t>(rng()));
  }
  return bmp;
}

void BM_BlurMask(benchmark::State& state, bool AArrow) {
  const auto source = ButtonMask(AArrow);
  auto bmp = ButtonMask(AArrow);
  for (auto _ : state) {
    std::memcpy(bmp->ScanLine(0), source->ScanLine(0), Bytes(*source));
    BlurBitmap(bmp.get(), 1, 3);
    benchmark::DoNotOptimize(bmp->ScanLine(0));
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

// The face tint with the gloss band over the whole bitmap.
void BM_TintRect(benchmark::State& state) {
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
  const TRect r = Rect(0, 0, bmp->Width(), bmp->Height());
  for (auto _ : state) {
    TintRectGlossy(bmp.get(), r, RGB(40, 90, 200), 13, true);
    benchmark::DoNotOptimize(bmp->ScanLine(0));
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

void BM_FocusGlow(benchmark::State& state) {
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 3);
  for (auto _ : state) {
    FocusGlow(bmp.get(), 255, RGB(255, 200, 0));
    benchmark::DoNotOptimize(bmp->ScanLine(0));
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

// The shadow blend of a mask as large as the face.
void BM_BlendMask(benchmark::State& state) {
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 4);
  auto mask = NoiseBitmap(bmp->Width(), bmp->Height(), 5);
  for (auto _ : state) {
    BlendMask(bmp.get(), mask.get(), 0, 0, TRGB24{0, 0, 0});
    benchmark::DoNotOptimize(bmp->ScanLine(0));
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

// The floor of every kernel: one memcpy of the bitmap's bytes.
void BM_Memcpy1(benchmark::State& state) {
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
  const std::size_t n = Bytes(*bmp);
  std::vector<std::uint8_t> other(n);
  for (auto _ : state) {
    std::memcpy(other.data(), bmp->ScanLine(0), n);
    benchmark::DoNotOptimize(other.data());
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

#ifdef QV_HAVE_OPENCV
// The blur as an OpenCV user writes it: the three passes across and four down are one separable
// kernel, 3 x 1 box three times ([1 3 6 7 6 3 1] / 27) across and 1 x 3 box four times
// ([1 4 10 16 19 16 10 4 1] / 81) down, run by one sepFilter2D with the edge pixels repeated, on
// one thread, into an image made once outside the timed loop.
//   BM_OpenCVUserGrey    the grey mask held as one channel (converted once, before the timed
//                        loop), that one channel blurred: what a mask kept as one channel costs
//   BM_OpenCVUserColour  the same output as BM_BlurColour's: the three channels blurred, then
//                        each pixel's three channels replaced by their mean (cv::transform) back
//                        into the 24-bit rows; its input given back before each blur with the
//                        clock stopped, as BM_BlurColour's
struct TUserKernel {
  cv::Mat Across = (cv::Mat_<float>(1, 7) << 1, 3, 6, 7, 6, 3, 1) / 27.0;
  cv::Mat Down = (cv::Mat_<float>(1, 9) << 1, 4, 10, 16, 19, 16, 10, 4, 1) / 81.0;
};

void BM_OpenCVUserGrey(benchmark::State& state) {
  cv::setNumThreads(1);
  const TUserKernel k;
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  BlurBitmap(bmp.get(), 1, 3);  // grey, as BM_BlurGrey's input
  cv::Mat m(bmp->Height(), bmp->Width(), CV_8UC3, bmp->ScanLine(0), static_cast<std::size_t>(bmp->BytesPerLine()));
  cv::Mat grey(bmp->Height(), bmp->Width(), CV_8UC1), out(bmp->Height(), bmp->Width(), CV_8UC1);
  cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
  for (auto _ : state) {
    cv::sepFilter2D(grey, out, -1, k.Across, k.Down, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}

void BM_OpenCVUserColour(benchmark::State& state) {
  cv::setNumThreads(1);
  const TUserKernel k;
  const auto source = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  auto bmp = NoiseBitmap(source->Width(), source->Height(), 1);
  cv::Mat m(bmp->Height(), bmp->Width(), CV_8UC3, bmp->ScanLine(0), static_cast<std::size_t>(bmp->BytesPerLine()));
  cv::Mat out(bmp->Height(), bmp->Width(), CV_8UC3);
  const cv::Matx33f mean(1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3);
  for (auto _ : state) {
    Restore(state, *source, *bmp);  // as BM_BlurColour: the same pause and the same warm input
    cv::sepFilter2D(m, out, -1, k.Across, k.Down, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::transform(out, m, mean);
    benchmark::DoNotOptimize(m.data);
    benchmark::ClobberMemory();
  }
  Report(state, *bmp);
}
#endif

}  // namespace

#define QV_FILTER_BENCH(f) BENCHMARK(f)->Args({89, 26})->Args({1920, 1080})->MeasureProcessCPUTime()
QV_FILTER_BENCH(BM_BlurColour);
QV_FILTER_BENCH(BM_BlurGrey);
BENCHMARK_CAPTURE(BM_BlurMask, content, false)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_BlurMask, arrow, true)->MeasureProcessCPUTime();
#ifdef QV_HAVE_OPENCV
QV_FILTER_BENCH(BM_OpenCVUserGrey);
QV_FILTER_BENCH(BM_OpenCVUserColour);
#endif
QV_FILTER_BENCH(BM_TintRect);
QV_FILTER_BENCH(BM_FocusGlow);
QV_FILTER_BENCH(BM_Memcpy1);
QV_FILTER_BENCH(BM_BlendMask);

BENCHMARK_MAIN();
