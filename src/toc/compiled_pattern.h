// One regular expression compiled by GNU regex in the program's one syntax:
// POSIX extended, with newline anchoring, a fastmap and no translation
// table. Searches through it may pass one fixed register pair, which
// reports the end of the match at no extra cost. The object owns the compiled
// buffer and frees it (fastmap included) when it goes; it can be moved but not
// copied.
#ifndef LEAFMARK_TOC_COMPILED_PATTERN_H_
#define LEAFMARK_TOC_COMPILED_PATTERN_H_

#include <regex.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toc/match_facts.h"

namespace leafmark {

class CompiledPattern {
 public:
  // Compiles `pattern`. On failure the result is not ok() and error()
  // holds the library's own message. A pattern whose automaton would be of
  // absurd size is refused unseen, with the library's message for a
  // pattern too big.
  static CompiledPattern compile(std::string_view pattern);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The compiled buffer, for the re_search family. Only when ok().
  re_pattern_buffer* buffer() const { return buffer_.get(); }

  // Whether `byte` can begin a match; meaningful only when !canBeEmpty().
  bool canStartWith(unsigned char byte) const {
    return buffer_->fastmap[byte] != 0;
  }
  // Whether the pattern can match the empty string.
  bool canBeEmpty() const { return buffer_->can_be_null != 0; }

  // Whether every match starts where "^" holds (the start of the text or
  // right after an LF): true when each top-level alternative of the
  // pattern begins with "^". False when in doubt.
  bool anchoredAtLineStart() const { return anchoredAtLineStart_; }

  // What every match must be (match_facts.h), when the pattern's reading
  // is exact.
  const std::optional<MatchFacts>& facts() const { return facts_; }

 private:
  struct Release {
    void operator()(re_pattern_buffer* buffer) const;
  };

  std::unique_ptr<re_pattern_buffer, Release> buffer_;
  std::string error_;
  bool anchoredAtLineStart_ = false;
  std::optional<MatchFacts> facts_;
};

// Whether each top-level alternative of the extended regular expression
// `pattern` begins with "^".
bool everyAlternativeStartsWithCaret(std::string_view pattern);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_COMPILED_PATTERN_H_
