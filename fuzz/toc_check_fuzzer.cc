// Fuzz target: the check of any TOC text against any book. The input is
// the TOC text, a NUL byte, then the book (no NUL: an empty TOC). The
// check never reads outside the book, gives the same reasons each time,
// and none holds a byte a terminal would act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/toc_check.h"
#include "toc/toc_text.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view tocText =
      nul == std::string_view::npos ? std::string_view() : input.substr(0, nul);
  const std::string_view book =
      nul == std::string_view::npos ? input : input.substr(nul + 1);
  leafmark::ParsedTocText parsed;
  std::string error;
  if (!leafmark::parseTocText(tocText, "toc", &parsed, &error)) return 0;
  const leafmark::BookLines lines(book);
  const leafmark::BookBody body = leafmark::findBody(lines);
  const std::vector<std::string> doubts =
      leafmark::checkToc(lines, body, parsed.entries);
  if (leafmark::checkToc(lines, body, parsed.entries) != doubts) std::abort();
  for (const std::string& doubt : doubts) {
    if (leafmark::escapeForTerminal(doubt) != doubt) std::abort();
  }
  return 0;
}
