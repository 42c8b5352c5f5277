// Where components are allocated: components of many sizes (within the pooled sizes, past them,
// and over-aligned) made and freed in mixed order stay aligned, never share memory while alive,
// and keep their contents while others around them are freed and made again and the heap is used
// for other things in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <QvControls/classes.h>

using namespace qv;

namespace {

// A component of about N more bytes, each byte holding the component's own mark.
template <std::size_t N, std::size_t Align = alignof(TComponent)>
class alignas(Align) TSized : public TComponent {
 public:
  explicit TSized(std::uint8_t mark) : TComponent(nullptr) {
    Bytes.fill(mark);
    SetTag(mark);
  }
  std::array<std::uint8_t, N> Bytes;
};

struct TLive {
  std::unique_ptr<TComponent> Object;
  std::size_t Size = 0, Align = 0;
  const std::uint8_t* Bytes = nullptr;
  std::size_t ByteCount = 0;
};

using TMake = TLive (*)(std::uint8_t mark);
template <std::size_t N, std::size_t Align = alignof(TComponent)> TLive Make(std::uint8_t mark) {
  auto* c = new TSized<N, Align>(mark);
  return TLive{std::unique_ptr<TComponent>(c), sizeof(*c), alignof(TSized<N, Align>), c->Bytes.data(), N};
}

// Sizes from the smallest slot to past the largest, one over-aligned kind.
const TMake kKinds[] = {Make<1>, Make<40>, Make<200>, Make<1200>, Make<1300>, Make<4000>, Make<9000>, Make<100, 64>};

void ExpectIntact(const std::vector<TLive>& live) {
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  for (const TLive& l : live) {
    const auto at = reinterpret_cast<std::uintptr_t>(l.Object.get());
    ASSERT_EQ(at % l.Align, 0u) << "size " << l.Size;
    spans.emplace_back(at, at + l.Size);
    const auto mark = static_cast<std::uint8_t>(l.Object->Tag());
    ASSERT_TRUE(std::all_of(l.Bytes, l.Bytes + l.ByteCount, [mark](std::uint8_t b) { return b == mark; }))
        << "component of " << l.Size << " bytes, mark " << int(mark);
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i)
    ASSERT_LE(spans[i - 1].second, spans[i].first) << "two live components overlap";
}

TEST(ComponentPool, LiveComponentsKeepTheirOwnMemoryThroughMixedMakingAndFreeing) {
  std::mt19937 random(17);
  std::vector<TLive> live;
  std::uint8_t mark = 0;
  // Enough of every kind to fill several blocks.
  for (int i = 0; i < 400; ++i)
    for (TMake make : kKinds) live.push_back(make(++mark));
  ExpectIntact(live);
  for (int round = 0; round < 6; ++round) {
    // Free about half, in random order, then use the heap for something else: memory given
    // back while a component still lived there would be overwritten now.
    std::shuffle(live.begin(), live.end(), random);
    live.resize(live.size() / 2);
    std::vector<std::vector<std::uint8_t>> other;
    for (int i = 0; i < 64; ++i) other.emplace_back(64 * 1024, std::uint8_t{0xA5});
    ExpectIntact(live);
    for (int i = 0; i < 200; ++i)
      for (TMake make : kKinds) live.push_back(make(++mark));
    ExpectIntact(live);
  }
  // The last made first, as an owner frees its components, then the rest.
  for (std::size_t keep = live.size() / 2; live.size() > keep;) live.pop_back();
  ExpectIntact(live);
  live.clear();
  live.push_back(kKinds[3](1));
  ExpectIntact(live);
}

}  // namespace
