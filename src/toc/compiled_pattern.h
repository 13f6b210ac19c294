// One regular expression compiled by GNU regex in the program's one syntax:
// POSIX extended, with newline anchoring, a fastmap and no translation
// table, and the searches the scans make with it. This file and its .cc are
// the only place that speaks to the library: callers hand it a text and
// positions and get back starts and lengths. What the pattern's syntax says
// of its matches (anchoring, match_facts.h) comes with it, read off the
// pattern's syntax tree.
//
// compile() may be called from several threads at once; a compiled pattern
// may be searched from several threads at once (the library locks it).
// The object owns the compiled buffer and frees it when it goes; it can be
// moved but not copied.
#ifndef LEAFMARK_TOC_COMPILED_PATTERN_H_
#define LEAFMARK_TOC_COMPILED_PATTERN_H_

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toc/match_facts.h"

struct re_pattern_buffer;  // the library's own

namespace leafmark {

class CompiledPattern {
 public:
  // What the searches return where there is no start to tell: no match,
  // or an internal failure of the library.
  static constexpr std::ptrdiff_t kNoMatch = -1;
  static constexpr std::ptrdiff_t kFailed = -2;

  // Compiles `pattern`. On failure the result is not ok() and error()
  // holds the library's own message. A pattern whose automaton would be of
  // absurd size is refused unseen, with the library's message for a
  // pattern too big.
  static CompiledPattern compile(std::string_view pattern);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The pattern as given.
  const std::string& text() const { return text_; }

  // The searches, all only when ok(). `text` is all the library sees: "$"
  // holds at its end, and a match ends there at the latest. Positions are
  // offsets into `text`.
  // The library fails (kFailed) when it runs out of memory, and one search
  // may hold no more than kMaxMatchMemory at once (match_memory.h).
  //
  // The first start in [start, last] at which the pattern matches, or
  // kNoMatch, or kFailed.
  std::ptrdiff_t search(std::string_view text, std::size_t start,
                        std::size_t last) const;
  // The same; at a start found, *matchEnd receives where the longest match
  // there ends.
  std::ptrdiff_t searchWithEnd(std::string_view text, std::size_t start,
                               std::size_t last, std::size_t* matchEnd) const;
  // The length of the longest match at `start`, or kNoMatch, or kFailed.
  std::ptrdiff_t matchLength(std::string_view text, std::size_t start) const;
  // `start` when some match there ends no later than `stop`, with the
  // whole of `text` seen by the anchors; else kNoMatch, or kFailed.
  std::ptrdiff_t matchEndingBy(std::string_view text, std::size_t start,
                               std::size_t stop) const;

  // Whether `byte` can begin a match; meaningful only when !canBeEmpty().
  bool canStartWith(unsigned char byte) const { return startBytes_[byte]; }
  // Whether the pattern can match the empty string.
  bool canBeEmpty() const { return canBeEmpty_; }

  // Whether every match starts where "^" holds (the start of the text or
  // right after an LF), as the syntax tree tells. False when in doubt.
  bool anchoredAtLineStart() const { return anchoredAtLineStart_; }

  // What every match must be (match_facts.h), when the pattern's reading
  // is exact.
  const std::optional<MatchFacts>& facts() const { return facts_; }
  // What every match holds (match_facts.h); none for a pattern the
  // reading cannot parse.
  const MatchRequirements& requirements() const { return requirements_; }

  // Roughly how many bytes the compiled form holds.
  std::size_t sizeEstimate() const { return sizeEstimate_; }

  // How many searches and matches the library has been asked for on this
  // thread, by any pattern: what tests count to see which lines reach it.
  static std::uint64_t libraryCallsOnThisThread();

 private:
  struct Release {
    void operator()(re_pattern_buffer* buffer) const;
  };

  std::unique_ptr<re_pattern_buffer, Release> buffer_;
  std::string text_;
  std::string error_;
  std::bitset<256> startBytes_;
  bool canBeEmpty_ = false;
  bool anchoredAtLineStart_ = false;
  std::size_t sizeEstimate_ = 0;
  std::optional<MatchFacts> facts_;
  MatchRequirements requirements_;
};

}  // namespace leafmark

#endif  // LEAFMARK_TOC_COMPILED_PATTERN_H_
