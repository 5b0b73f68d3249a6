// The automation script parser on arbitrary text: a bad line is an error with its number, never
// a crash, and every line it accepts reads back the same from the way it is described.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const grapplore::ParsedScript script = grapplore::ParseScript(text);
  if (!script.ok()) {
    if (script.error->line < 1) std::abort();  // an error always names its line
    return 0;
  }
  for (const auto& line : script.lines) {
    const std::string described = grapplore::Describe(line.command);
    const grapplore::ParsedScript again = grapplore::ParseScript(described);
    if (!again.ok() || again.lines.size() != 1 || !(again.lines[0].command == line.command))
      std::abort();
  }
  return 0;
}
