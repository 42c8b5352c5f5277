// Fuzzes the form-description reader: any text read into a fresh TForm either fails with an
// EReadError or builds a tree whose description, read again, writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QvControls/forms.h>
#include <QvControls/qvRegister.h>
#include <QvControls/streaming.h>

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterQvControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string written;
  {
    TForm form(nullptr);
    try {
      ReadComponent(text, form);
    } catch (const EReadError&) {
      return 0;
    }
    written = WriteComponent(form);
  }
  TForm again(nullptr);
  try {
    ReadComponent(written, again);
  } catch (const EReadError& e) {
    std::fprintf(stderr, "the writer's own description does not read back: %s\n%s", e.what(), written.c_str());
    std::abort();
  }
  if (WriteComponent(again) != written) {
    std::fprintf(stderr, "the description changed on a second round trip:\n%s", written.c_str());
    std::abort();
  }
  return 0;
}
