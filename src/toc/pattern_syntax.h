// A reading of one pattern in the program's regex syntax (GNU's POSIX
// extended syntax, compiled as CompiledPattern compiles it) into a small
// tree, so that a pattern can be judged before and beside the library: how
// large a compiled form it asks for, and what every match must hold. The
// library alone decides what matches; this reading only ever says what a
// match cannot do, and a pattern it cannot follow gives no tree, so that
// callers fall back to asking the library.
//
// The syntax as read here: "|" alternation; "(" ")" groups (an unmatched
// ")" is an ordinary byte); "*", "+", "?" and "{m}", "{m,}", "{,n}",
// "{m,n}" repetition, which may stack ("a+*") but never follows an anchor
// or opens an expression; "^", "$", "\`", "\'", "\<", "\>", "\b", "\B"
// anchors; "." for any byte but NUL (LF included); bracket lists with
// classes, equivalence classes and collating symbols of the C locale, in
// which a backslash is an ordinary byte and a "[^...]" list matches LF;
// "\w", "\W", "\s", "\S"; "\1" to "\9" back-references; any other escaped
// byte stands for itself.
#ifndef LEAFMARK_TOC_PATTERN_SYNTAX_H_
#define LEAFMARK_TOC_PATTERN_SYNTAX_H_

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafmark {

using ByteSet = std::bitset<256>;

enum class SyntaxKind {
  kBytes,          // one byte out of `bytes` (`exact`: just those)
  kAnchor,         // an empty match where `anchor` holds
  kBackReference,  // the text of group `group` again
  kConcat,         // `children` one after another (none: the empty match)
  kAlternation,    // one of `children`
  kRepeat,         // children[0], from `min` to `max` times (-1: no limit)
  kGroup,          // children[0], numbered `group`
};

struct SyntaxNode {
  SyntaxKind kind = SyntaxKind::kConcat;
  ByteSet bytes;
  bool exact = true;  // false where the reading may differ from the library
  char anchor = 0;    // '^', '$', '`', '\'', '<', '>', 'b' or 'B'
  int group = 0;
  int min = 0;
  int max = 0;
  std::vector<SyntaxNode> children;
};

// The tree of `pattern`, or nothing when the pattern breaks the syntax
// above (the library would refuse it). Ranges and symbols outside ASCII,
// whose order is the C library's, are read with `exact` false.
std::optional<SyntaxNode> parsePatternSyntax(std::string_view pattern);

// A measure of the automaton GNU regex builds for a pattern: its nodes and
// the sum of the sizes of their epsilon closures, the part that grows with
// the square of a chain of optional copies. Repetition copies the repeated
// part as the library does ("x{2,4}" holds four copies of x, "x+" two).
struct CompiledSizeEstimate {
  double nodes = 0;
  double closureEntries = 0;
};

CompiledSizeEstimate estimateCompiledSize(const SyntaxNode& tree);

// `text` as a pattern that matches exactly it: every byte the syntax above
// gives a meaning is escaped, a backslash as the bracket list that holds
// it alone.
std::string escapeForPattern(std::string_view text);

// Whether every match of the pattern read as `tree` starts where "^"
// holds: each of its alternatives opens with "^", or with a group or a
// repetition (at least once) of something that does.
bool startsAtLineStartOnly(const SyntaxNode& tree);

// Whether `pattern` holds a "$" anchor anywhere, and whether it ends with
// one: its last part, outside any alternation, is "$". Both false for a
// pattern that does not parse.
bool patternHasLineEndAnchor(std::string_view pattern);
bool patternEndsWithLineEndAnchor(std::string_view pattern);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_PATTERN_SYNTAX_H_
