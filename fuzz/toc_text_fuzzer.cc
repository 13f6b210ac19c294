// Fuzz target: any bytes as a TOC text file for leafmark-db pack. The
// parser gives an error naming a line, or entries in order whose CR LF
// text parses again to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toc/toc_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  leafmark::ParsedTocText parsed;
  std::string error;
  if (!leafmark::parseTocText(text, "toc", &parsed, &error)) {
    // "toc:<line>: <what>"
    std::size_t colon = error.find(':', 4);
    if (error.compare(0, 4, "toc:") != 0 || colon == std::string::npos ||
        colon == 4 || error.find_first_not_of("0123456789", 4) != colon) {
      std::abort();
    }
    return 0;
  }
  std::uint32_t previous = 0;
  for (const leafmark::TocEntry& entry : parsed.entries.entries()) {
    if (entry.offset < previous || entry.offset > 2147483647u) std::abort();
    previous = entry.offset;
  }
  leafmark::ParsedTocText again;
  if (!leafmark::parseTocText(parsed.crlfText, "toc", &again, &error) ||
      again.crlfText != parsed.crlfText ||
      again.entries.size() != parsed.entries.size()) {
    std::abort();
  }
  return 0;
}
