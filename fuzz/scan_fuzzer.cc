// Fuzz target: a pattern file and a book, from one input. The input up to
// the first "\n--\n" is the pattern file and the rest the book (with no
// such line, the first line is the pattern file). Every pattern that
// compiles is scanned both ways, and the fast scan must give exactly the
// entries of the reference one; then the whole TOC is built and formatted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toc/compiled_pattern.h"
#include "toc/pattern_file.h"
#include "toc/toc_list.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"

namespace {

bool isRepetition(char c) {
  return c == '*' || c == '+' || c == '?' || c == '{';
}

// GNU regex takes time or memory exponential in some pattern shapes, which
// says nothing about leafmark: back-references beside repetition (the
// matcher), and repetition stacked on repetition, as in "a+++" or
// "((a*)+)*", or large intervals (the compiler copies the repeated part).
// Such patterns are left out; back-references, repetition and intervals
// on their own are not.
bool mayTakeExponentialTime(const std::string& pattern) {
  bool backReference = false;
  bool repetition = false;
  int stacked = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      char next = pattern[++i];
      backReference |= next >= '1' && next <= '9';
      stacked = 0;
    } else if (isRepetition(c)) {
      repetition = true;
      if (++stacked >= 3) return true;
      if (c == '{') {
        std::size_t close = pattern.find('}', i);
        if (close == std::string::npos) return false;
        for (std::size_t j = i + 1; j < close; ++j) {
          if (pattern[j] >= '0' && pattern[j] <= '9' && j + 2 < close &&
              pattern[j + 1] >= '0' && pattern[j + 1] <= '9' &&
              pattern[j + 2] >= '0' && pattern[j + 2] <= '9') {
            return true;  // three digits: a hundred copies or more
          }
        }
        i = close;
      }
    } else if (c != ')') {
      stacked = 0;
    }
  }
  return backReference && repetition;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t separator = input.find("\n--\n");
  std::string_view patternFile, book;
  if (separator != std::string_view::npos) {
    patternFile = input.substr(0, separator + 1);
    book = input.substr(separator + 4);
  } else {
    std::size_t lineEnd = input.find('\n');
    patternFile = input.substr(0, lineEnd);
    book = lineEnd == std::string_view::npos ? std::string_view()
                                             : input.substr(lineEnd + 1);
  }

  std::vector<leafmark::PatternLine> lines =
      leafmark::splitPatternLines(patternFile);
  std::vector<leafmark::PatternLine> kept;
  for (const leafmark::PatternLine& line : lines) {
    if (mayTakeExponentialTime(line.pattern)) continue;
    kept.push_back(line);
    leafmark::CompiledPattern pattern =
        leafmark::CompiledPattern::compile(line.pattern);
    if (!pattern.ok()) continue;
    leafmark::TocList fast, reference;
    leafmark::scanBook(pattern, book, &fast);
    leafmark::scanBookReference(pattern, book, &reference);
    if (leafmark::formatTocText(fast) != leafmark::formatTocText(reference)) {
      std::abort();  // the fast scan disagrees with the rule
    }
  }
  std::string said;
  leafmark::TocList toc = leafmark::buildToc(
      book, kept, [&said](const std::string& message) { said += message; });
  std::string text = leafmark::formatTocText(toc);
  if (text.size() < toc.size() * 4) std::abort();  // "0 \r\n" at the least
  return 0;
}
