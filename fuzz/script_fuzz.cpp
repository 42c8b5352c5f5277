// Fuzzes the automation driver's input-script parser: any bytes give commands or an EReadError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script.h"
#include <QvControls/streaming.h>

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto commands = ParseScript(std::string(reinterpret_cast<const char*>(data), size));
    for (const TScriptCommand& c : commands)
      if (c.Line < 1) __builtin_trap();
  } catch (const EReadError&) {
  }
  return 0;
}
