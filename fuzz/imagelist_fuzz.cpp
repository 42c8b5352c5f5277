// Fuzzes the image-list stream reader: any bytes either fail with an EImageListError or give a
// list that renders, writes a stream that reads back, and writes it again byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QvControls/imglist.h>

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TImageList list(nullptr);
  try {
    list.ReadStream(std::vector<std::uint8_t>(data, data + size));
  } catch (const EImageListError&) {
    return 0;
  }
  TBitmap target;
  target.SetSize(20, 20);
  for (int i = 0; i < list.Count() && i < 8; ++i) {
    TBitmap mono;
    mono.SetMonochrome(true);
    list.GetBitmap(i, mono);
    TBitmap colour;
    list.GetBitmap(i, colour);
    list.Draw(target.Canvas(), i - 3, 2 - i, i, i % 2 == 0);
  }
  const std::vector<std::uint8_t> written = list.WriteStream();
  TImageList back(nullptr);
  try {
    back.ReadStream(written);
  } catch (const EImageListError&) {
    std::abort();
  }
  if (back.WriteStream() != written) std::abort();
  return 0;
}
