#include "toc/compiled_pattern.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "toc/pattern_syntax.h"

namespace leafmark {
namespace {

constexpr std::size_t kFastmapSize = 256;

// Far beyond any heading pattern, and still compiled by the library in a
// fraction of a second and some tens of MiB: "a{1,2047}", or 1022 bytes of
// plain pattern, stay within both.
constexpr double kMaxCompiledNodes = 4096;
constexpr double kMaxClosureEntries = 1 << 22;

// The library's own words for a pattern too big to compile.
const char kTooBigMessage[] = "Regular expression too big";

// Whether the library would build an automaton of absurd size for
// `pattern`: stacked repetition and large nested intervals double or
// square it, and its compiler and matcher take time and memory to match.
bool isTooBigToCompile(const SyntaxNode& tree) {
  CompiledSizeEstimate size = estimateCompiledSize(tree);
  return size.nodes > kMaxCompiledNodes ||
         size.closureEntries > kMaxClosureEntries;
}

// The library reads the syntax from a global. It is set once, before the
// first compile, so that patterns compiled on several threads at once
// never write it while another compile reads it.
void useExtendedSyntax() {
  static std::once_flag once;
  std::call_once(once, [] { re_syntax_options = RE_SYNTAX_POSIX_EXTENDED; });
}

// The index just past the bracket list that opens at `open`, or npos.
std::size_t skipBracketList(std::string_view pattern, std::size_t open) {
  std::size_t i = open + 1;
  if (i < pattern.size() && pattern[i] == '^') ++i;
  if (i < pattern.size() && pattern[i] == ']') ++i;  // a literal ']'
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '[' && i + 1 < pattern.size() &&
        (pattern[i + 1] == ':' || pattern[i + 1] == '.' ||
         pattern[i + 1] == '=')) {
      const char closing[] = {pattern[i + 1], ']', '\0'};
      std::size_t close = pattern.find(closing, i + 2);
      if (close == std::string_view::npos) return close;
      i = close + 2;
    } else if (c == ']') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool everyAlternativeStartsWithCaret(std::string_view pattern) {
  bool atAlternativeStart = true;
  int depth = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (atAlternativeStart && depth == 0) {
      if (c != '^') return false;
      atAlternativeStart = false;
      ++i;
    } else if (c == '\\') {
      i += 2;
    } else if (c == '[') {
      i = skipBracketList(pattern, i);
      if (i == std::string_view::npos) return false;
    } else {
      if (c == '(') {
        ++depth;
      } else if (c == ')' && depth > 0) {
        --depth;
      } else if (c == '|' && depth == 0) {
        atAlternativeStart = true;
      }
      ++i;
    }
  }
  return !atAlternativeStart;
}

void CompiledPattern::Release::operator()(re_pattern_buffer* buffer) const {
  regfree(buffer);  // frees the fastmap too
  delete buffer;
}

CompiledPattern CompiledPattern::compile(std::string_view pattern) {
  CompiledPattern result;
  // A pattern the reading cannot follow goes to the library as it is,
  // which will say what is wrong with it, if anything.
  std::optional<SyntaxNode> tree = parsePatternSyntax(pattern);
  if (tree && isTooBigToCompile(*tree)) {
    result.error_ = kTooBigMessage;
    return result;
  }
  result.buffer_.reset(new re_pattern_buffer);
  re_pattern_buffer* buffer = result.buffer_.get();
  std::memset(buffer, 0, sizeof *buffer);
  buffer->translate = nullptr;
  // regfree releases the fastmap with free(), so it comes from malloc.
  buffer->fastmap = static_cast<char*>(std::malloc(kFastmapSize));
  if (buffer->fastmap == nullptr) throw std::bad_alloc();

  useExtendedSyntax();
  // re_compile_pattern turns newline anchoring on by itself.
  const char* message =
      re_compile_pattern(pattern.data(), pattern.size(), buffer);
  if (message != nullptr) {
    result.error_ = message;
  } else if (re_compile_fastmap(buffer) != 0) {
    result.error_ = "Memory exhausted";
  }
  buffer->regs_allocated = REGS_FIXED;
  result.anchoredAtLineStart_ = everyAlternativeStartsWithCaret(pattern);
  if (tree && result.ok()) result.facts_ = readMatchFacts(*tree);
  return result;
}

}  // namespace leafmark
