// Speed of the pixel filters on a face-sized bitmap (89 x 26) and on 1920 x 1080, in pixels per
// second. The filters work in place, so each iteration filters the previous iteration's result.
#include "qvGlassFilters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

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

// The shadow mask's blur as the button runs it: radius 1, three passes across and four down.
void BM_BlurBitmap(benchmark::State& state) {
  auto bmp = NoiseBitmap(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  for (auto _ : state) {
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

}  // namespace

BENCHMARK(BM_BlurBitmap)->Args({89, 26})->Args({1920, 1080});
BENCHMARK(BM_TintRect)->Args({89, 26})->Args({1920, 1080});
BENCHMARK(BM_FocusGlow)->Args({89, 26})->Args({1920, 1080});
BENCHMARK(BM_BlendMask)->Args({89, 26})->Args({1920, 1080});

BENCHMARK_MAIN();
