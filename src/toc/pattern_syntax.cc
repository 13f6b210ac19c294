/*
 * Reads a pattern into a syntax tree by recursive descent and answers questions about the pattern
 * from that tree. Parser descends from alternation through concatenation and repetition to single
 * atoms, all sharing one read position, and a failure at any level passes up as an empty optional,
 * so there is never a partial tree. The size estimate folds the tree bottom-up into a Shape,
 * copying repeated parts by arithmetic instead of building them. The anchor tests walk the same
 * tree, and those given pattern text answer false when it does not parse. escapeForPattern goes
 * the other way, from plain text to a pattern that matches it.
 */
#include "toc/pattern_syntax.h"

#include <algorithm>

#include "util/text.h"

namespace leafmark {
namespace {

constexpr int kMaxRepeatCount = 0x7fff;  // the library's RE_DUP_MAX
constexpr int kMaxBackReference = 9;

// The bytes of a character class of the C locale, or nothing for a name
// that is not one.
std::optional<ByteSet> classBytes(std::string_view name) {
  struct Class {
    const char* name;
    int (*has)(int);
  };
  // "c | 32" folds ASCII capitals onto small letters: 'A' (65) becomes 97. The neighbours of the
  // capitals stay outside the range, as '@' becomes 96 and '[' becomes 123.
  static const Class kClasses[] = {
      {"alpha", [](int c) { return int((c | 32) >= 'a' && (c | 32) <= 'z'); }},
      {"upper", [](int c) { return int(c >= 'A' && c <= 'Z'); }},
      {"lower", [](int c) { return int(c >= 'a' && c <= 'z'); }},
      {"digit", [](int c) { return int(c >= '0' && c <= '9'); }},
      {"xdigit",
       [](int c) {
         return int(isAsciiDigit(char(c)) ||
                    ((c | 32) >= 'a' && (c | 32) <= 'f'));
       }},
      {"space", [](int c) { return int(c == ' ' || (c >= 9 && c <= 13)); }},
      {"print", [](int c) { return int(c >= 32 && c < 127); }},
      {"punct",
       [](int c) {
         return int(c > 32 && c < 127 && !isAsciiDigit(char(c)) &&
                    !((c | 32) >= 'a' && (c | 32) <= 'z'));
       }},
      {"graph", [](int c) { return int(c > 32 && c < 127); }},
      {"cntrl", [](int c) { return int(c < 32 || c == 127); }},
      {"blank", [](int c) { return int(c == ' ' || c == '\t'); }},
      {"alnum",
       [](int c) {
         return int(isAsciiDigit(char(c)) ||
                    ((c | 32) >= 'a' && (c | 32) <= 'z'));
       }},
  };
  for (const Class& each : kClasses) {
    if (name == each.name) {
      ByteSet bytes;
      // Bytes from 128 up belong to no class, so a negation such as "\W" or "[^[:alpha:]]" holds
      // all of them.
      for (int c = 0; c < 128; ++c) {
        bytes[static_cast<std::size_t>(c)] = each.has(c) != 0;
      }
      return bytes;
    }
  }
  return std::nullopt;
}

ByteSet wordBytes() {
  ByteSet bytes = *classBytes("alnum");
  bytes['_'] = true;
  return bytes;
}

SyntaxNode bytesNode(const ByteSet& bytes) {
  SyntaxNode node;
  node.kind = SyntaxKind::kBytes;
  node.bytes = bytes;
  return node;
}

SyntaxNode byteNode(unsigned char byte) {
  ByteSet bytes;
  bytes[byte] = true;
  return bytesNode(bytes);
}

// A Parser serves for one parse: at_ only moves forward, and the group numbers and completed
// groups build up along the way. Methods that read with peek() or pattern_[at_++] rely on their
// caller, or a test of their own, to know that a byte is left.
class Parser {
 public:
  explicit Parser(std::string_view pattern) : pattern_(pattern) {}

  std::optional<SyntaxNode> parse() {
    std::optional<SyntaxNode> tree = alternation(0);
    if (!tree || at_ != pattern_.size()) return std::nullopt;
    return tree;
  }

 private:
  bool atEnd() const { return at_ >= pattern_.size(); }
  char peek() const { return pattern_[at_]; }

  std::optional<SyntaxNode> alternation(int depth) {
    SyntaxNode node;
    node.kind = SyntaxKind::kAlternation;
    for (;;) {
      std::optional<SyntaxNode> branch = concatenation(depth);
      if (!branch) return std::nullopt;
      node.children.push_back(std::move(*branch));
      if (atEnd() || peek() != '|') break;
      ++at_;
    }
    // A lone branch stands for itself, so a kAlternation node has at least two children. An empty
    // branch is a kConcat without children: "a|" gives the byte and such a node.
    if (node.children.size() == 1) return std::move(node.children[0]);
    return node;
  }

  std::optional<SyntaxNode> concatenation(int depth) {
    SyntaxNode node;
    node.kind = SyntaxKind::kConcat;
    // A ")" ends the run only inside a group. At depth 0 it goes on to atom() and becomes an
    // ordinary byte, so "a)" is two bytes in a row.
    while (!atEnd() && peek() != '|' && !(depth > 0 && peek() == ')')) {
      std::optional<SyntaxNode> expression = repetition(depth);
      if (!expression) return std::nullopt;
      node.children.push_back(std::move(*expression));
    }
    if (node.children.size() == 1) return std::move(node.children[0]);
    return node;
  }

  static bool isRepetitionOperator(char c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
  }

  std::optional<SyntaxNode> repetition(int depth) {
    if (isRepetitionOperator(peek())) return std::nullopt;  // nothing to repeat
    std::optional<SyntaxNode> atom = this->atom(depth);
    if (!atom) return std::nullopt;
    // An operator after an anchor is left unread; the next call then finds it with nothing to
    // repeat, so "^*" is refused.
    if (atom->kind == SyntaxKind::kAnchor) return atom;  // never repeated
    // Operators stack, each wrapping what was read so far: "a+?" becomes a repeat {0,1} around a
    // repeat {1,-1} of the byte. The starting values are those of "*", and a max of -1 means no
    // upper limit.
    while (!atEnd() && isRepetitionOperator(peek())) {
      int min = 0, max = -1;
      char op = pattern_[at_++];
      if (op == '+') {
        min = 1;
      } else if (op == '?') {
        max = 1;
      } else if (op == '{' && !interval(&min, &max)) {
        return std::nullopt;
      }
      SyntaxNode repeat;
      repeat.kind = SyntaxKind::kRepeat;
      repeat.min = min;
      repeat.max = max;
      repeat.children.push_back(std::move(*atom));
      *atom = std::move(repeat);
    }
    return atom;
  }

  // A number of up to kMaxRepeatCount, or -1 when there are no digits.
  bool number(int* value) {
    *value = -1;
    // The value sticks at kMaxRepeatCount + 1, so a long run of digits is read whole without
    // overflowing the int. "40000" ends as 32768 and is refused below.
    while (!atEnd() && isAsciiDigit(peek())) {
      int digit = pattern_[at_++] - '0';
      *value =
          std::min(kMaxRepeatCount + 1, (*value < 0 ? 0 : *value * 10) + digit);
    }
    return *value <= kMaxRepeatCount;
  }

  // The part of "{m,n}" after the "{".
  bool interval(int* min, int* max) {
    // "{2}" gives 2 and 2, "{2,}" gives 2 and -1, and "{,3}" gives 0 and 3. "{,}" gives 0 and -1,
    // the same as "*", while "{}" is refused for want of any number.
    if (!number(min)) return false;
    if (!atEnd() && peek() == ',') {
      ++at_;
      if (*min < 0) *min = 0;
      if (!number(max)) return false;
    } else {
      if (*min < 0) return false;
      *max = *min;
    }
    if (atEnd() || peek() != '}') return false;
    ++at_;
    // Bounds in the wrong order, as in "{3,2}", are refused; a negative max is no bound and skips
    // the comparison.
    return *max < 0 || *min <= *max;
  }

  std::optional<SyntaxNode> atom(int depth) {
    char c = pattern_[at_++];
    switch (c) {
      case '(':
        return group(depth);
      case '[':
        return bracket();
      case '.': {
        ByteSet bytes;
        bytes.set();
        // "." holds every byte but NUL, line ends included.
        bytes[0] = false;
        return bytesNode(bytes);
      }
      case '^':
      case '$':
        return anchorNode(c);
      case '\\':
        return escape();
      default:
        return byteNode(static_cast<unsigned char>(c));
    }
  }

  static SyntaxNode anchorNode(char anchor) {
    SyntaxNode node;
    node.kind = SyntaxKind::kAnchor;
    node.anchor = anchor;
    return node;
  }

  std::optional<SyntaxNode> group(int depth) {
    // The number is taken at the "(", before the inside is parsed, so groups count by their
    // opening: in "((a)b)" the outer is 1 and the inner 2.
    int number = ++groupsOpened_;
    std::optional<SyntaxNode> inner = alternation(depth + 1);
    if (!inner || atEnd() || peek() != ')') return std::nullopt;
    ++at_;
    // A group becomes available to back-references only once its ")" is read, so "(a\1)" is
    // refused. Groups past 9 need no bit, since an escape names a single digit.
    if (number <= kMaxBackReference) completedGroups_ |= 1u << number;
    SyntaxNode node;
    node.kind = SyntaxKind::kGroup;
    node.group = number;
    node.children.push_back(std::move(*inner));
    return node;
  }

  std::optional<SyntaxNode> escape() {
    if (atEnd()) return std::nullopt;
    char c = pattern_[at_++];
    if (c >= '1' && c <= '9') {
      int number = c - '0';
      if ((completedGroups_ & (1u << number)) == 0) return std::nullopt;
      SyntaxNode node;
      node.kind = SyntaxKind::kBackReference;
      node.group = number;
      return node;
    }
    switch (c) {
      case '<':
      case '>':
      case 'b':
      case 'B':
      case '`':
      case '\'':
        return anchorNode(c);
      case 'w':
        return bytesNode(wordBytes());
      case 'W':
        return bytesNode(~wordBytes());
      case 's':
        return bytesNode(*classBytes("space"));
      case 'S':
        return bytesNode(~*classBytes("space"));
      default:
        // Any other escaped byte stands for itself: "\." is a dot and "\n" the letter n, not a
        // line feed.
        return byteNode(static_cast<unsigned char>(c));
    }
  }

  // One element of a bracket list at at_: a byte, or the byte of a
  // collating symbol or an equivalence class; `set` receives the bytes of
  // a class instead. False for what the library would refuse.
  bool bracketElement(int* byte, ByteSet* set) {
    *byte = -1;
    char c = pattern_[at_];
    if (c == '[' && at_ + 1 < pattern_.size() &&
        isOneOf(pattern_[at_ + 1], ":.=")) {
      char kind = pattern_[at_ + 1];
      const char closing[] = {kind, ']', '\0'};
      // The search starts past the two opening bytes, so a "]" can itself be the name: "[.].]"
      // yields the byte "]".
      std::size_t close = pattern_.find(closing, at_ + 2);
      if (close == std::string_view::npos) return false;
      std::string_view name = pattern_.substr(at_ + 2, close - at_ - 2);
      at_ = close + 2;
      if (kind == ':') {
        std::optional<ByteSet> bytes = classBytes(name);
        if (!bytes) return false;
        *set = *bytes;
        // The byte stays -1 here, which is how bracket() tells a class from a single byte.
        return true;
      }
      if (name.size() != 1) return false;
      *byte = static_cast<unsigned char>(name[0]);
      return true;
    }
    *byte = static_cast<unsigned char>(c);
    ++at_;
    return true;
  }

  // The part of a bracket list after its "[". Ranges and symbols are
  // exact only between ASCII bytes, where their order is the bytes' own.
  std::optional<SyntaxNode> bracket() {
    bool exact = true;
    bool negated = !atEnd() && peek() == '^';
    if (negated) ++at_;
    ByteSet bytes;
    bool first = true;
    for (;;) {
      if (atEnd()) return std::nullopt;
      // A "]" right after the "[" or "[^" is a member, not the end: "[]a]" holds "]" and "a".
      if (peek() == ']' && !first) break;
      first = false;
      int low;
      ByteSet classSet;
      if (!bracketElement(&low, &classSet)) return std::nullopt;
      if (low < 0) {
        bytes |= classSet;
        continue;
      }
      // A "-" right before the closing "]" is a plain byte, so "[a-]" holds "a" and "-", while
      // "[a-c]" adds the bytes 97 to 99.
      bool range = at_ + 1 < pattern_.size() && peek() == '-' &&
                   pattern_[at_ + 1] != ']';
      if (!range) {
        bytes[static_cast<std::size_t>(low)] = true;
        continue;
      }
      ++at_;
      int high;
      // A class cannot end a range: "[a-[:digit:]]" is refused, as bracketElement leaves high at
      // -1.
      if (!bracketElement(&high, &classSet) || high < 0) return std::nullopt;
      if (high >= 0x80) {
        exact = false;
      } else if (low > high) {
        return std::nullopt;
      }
      for (int b = low; b <= high; ++b)
        bytes[static_cast<std::size_t>(b)] = true;
    }
    ++at_;
    // The flip covers all 256 values, so a negated list, unlike ".", holds NUL unless the list
    // names it.
    if (negated) bytes.flip();
    SyntaxNode node = bytesNode(bytes);
    node.exact = exact;
    return node;
  }

  std::string_view pattern_;
  std::size_t at_ = 0;
  int groupsOpened_ = 0;
  unsigned completedGroups_ = 0;
};

// What the estimate keeps of a subtree: its node count, the number of its
// nodes its entry reaches without reading (`first`), the number of its
// nodes that reach its exit without reading (`last`), the sum of their
// closures, and whether it can match the empty string.
struct Shape {
  // These are doubles because nested repeats multiply: large counts lose precision but do not wrap
  // around as integers would.
  double nodes = 0;
  double first = 0;
  double last = 0;
  double closure = 0;
  bool nullable = true;
};

constexpr Shape kEmpty = {0, 0, 0, 0, true};
constexpr Shape kReading = {1, 1, 1, 1, false};  // a byte, a back-reference
constexpr Shape kEpsilon = {1, 1, 1, 1, true};   // an anchor, a group mark

Shape concat(const Shape& a, const Shape& b) {
  return {a.nodes + b.nodes, a.first + (a.nullable ? b.first : 0),
          b.last + (b.nullable ? a.last : 0),
          a.closure + b.closure + a.last * b.first, a.nullable && b.nullable};
}

Shape alternative(const Shape& a, const Shape& b) {
  double first = a.first + b.first + 1;
  return {a.nodes + b.nodes + 1, first, a.last + b.last + 1,
          a.closure + b.closure + first, a.nullable || b.nullable};
}

// One more node decides between another round and leaving. Each exit of the body leads back to it,
// hence a.last * entry. For one byte, entry is 2 and the closure is 1 + 2 + 1 * 2 = 5, with 2
// nodes.
Shape star(const Shape& a) {
  double entry = a.first + 1;
  return {a.nodes + 1, entry, a.last + 1, a.closure + entry + a.last * entry,
          true};
}

// Past this the estimate is refused anyway; stop counting.
constexpr double kEnough = 1e15;

bool enough(const Shape& shape) {
  return shape.nodes > kEnough || shape.closure > kEnough;
}

// As the library expands "x{min,max}": min copies one after another, then
// a star of one more copy, or max - min nested optional copies.
Shape repeat(const Shape& x, int min, int max) {
  if (max == 0) return kEmpty;
  Shape result = kEmpty;
  // Stopping early leaves the result too small for the real count, but already past kEnough.
  for (int i = 0; i < min && !enough(result); ++i) result = concat(result, x);
  if (max == min) return result;
  if (max < 0) return concat(result, star(x));
  Shape optional = alternative(x, kEmpty);
  // The first optional copy is made above, so the loop adds max - min - 1 more. For "a{2,4}" it
  // runs once: the optional part has 4 nodes and the whole has 6.
  for (int i = min + 1; i < max && !enough(optional); ++i) {
    optional = alternative(concat(optional, x), kEmpty);
  }
  return concat(result, optional);
}

// Each subtree is measured once, however often a repeat copies it, so the cost follows the length
// of the pattern and the repeat counts, not the size of the expansion.
Shape shapeOf(const SyntaxNode& node) {
  switch (node.kind) {
    case SyntaxKind::kBytes:
    case SyntaxKind::kBackReference:
      return kReading;
    case SyntaxKind::kAnchor:
      return kEpsilon;
    case SyntaxKind::kConcat: {
      Shape result = kEmpty;
      for (const SyntaxNode& child : node.children) {
        result = concat(result, shapeOf(child));
      }
      return result;
    }
    case SyntaxKind::kAlternation: {
      Shape result = shapeOf(node.children[0]);
      for (std::size_t i = 1; i < node.children.size(); ++i) {
        result = alternative(result, shapeOf(node.children[i]));
      }
      return result;
    }
    case SyntaxKind::kRepeat:
      return repeat(shapeOf(node.children[0]), node.min, node.max);
    case SyntaxKind::kGroup:
      // The opening and closing marks count as nodes that read nothing: "(a)" has 3 nodes and a
      // closure of 5.
      return concat(concat(kEpsilon, shapeOf(node.children[0])), kEpsilon);
  }
  return kEmpty;
}

}  // namespace

std::optional<SyntaxNode> parsePatternSyntax(std::string_view pattern) {
  return Parser(pattern).parse();
}

CompiledSizeEstimate estimateCompiledSize(const SyntaxNode& tree) {
  Shape shape = shapeOf(tree);
  return {shape.nodes, shape.closure};
}

std::string escapeForPattern(std::string_view text) {
  static constexpr std::string_view kSpecial = ".[]()*+?{}|^$\\";
  std::string escaped;
  for (char c : text) {
    if (c == '\\') {
      // A backslash is written as a one-byte bracket list, where it has no special meaning; other
      // special bytes get a backslash in front. "a.b\c" becomes "a\.b[\]c". Letters and digits are
      // left bare, since a backslash would turn some into classes, anchors or back-references.
      escaped += "[\\]";
    } else {
      if (kSpecial.find(c) != std::string_view::npos) escaped += '\\';
      escaped += c;
    }
  }
  return escaped;
}

// True only where the tree proves it; false means "not known". "^a|^b" passes, "^a|b" does not,
// and an empty branch fails because it has no first child.
bool startsAtLineStartOnly(const SyntaxNode& tree) {
  switch (tree.kind) {
    case SyntaxKind::kAnchor:
      return tree.anchor == '^';
    case SyntaxKind::kConcat:
      return !tree.children.empty() && startsAtLineStartOnly(tree.children[0]);
    case SyntaxKind::kAlternation:
      return std::all_of(tree.children.begin(), tree.children.end(),
                         startsAtLineStartOnly);
    case SyntaxKind::kGroup:
      return startsAtLineStartOnly(tree.children[0]);
    case SyntaxKind::kRepeat:
      // With min 0 the repeat can be skipped and the match begin with what follows, so "(^a)+"
      // passes and "(^a)*" does not.
      return tree.min > 0 && startsAtLineStartOnly(tree.children[0]);
    default:
      return false;
  }
}

namespace {

// Looks at any depth, groups and repeats included. A "$" that is escaped or inside a bracket list
// was parsed as a byte, so "\$" and "[$]" do not count.
bool containsAnchor(const SyntaxNode& node, char anchor) {
  if (node.kind == SyntaxKind::kAnchor && node.anchor == anchor) return true;
  return std::any_of(
      node.children.begin(), node.children.end(),
      [&](const SyntaxNode& child) { return containsAnchor(child, anchor); });
}

bool isAnchor(const SyntaxNode& node, char anchor) {
  return node.kind == SyntaxKind::kAnchor && node.anchor == anchor;
}

}  // namespace

bool patternHasLineEndAnchor(std::string_view pattern) {
  std::optional<SyntaxNode> tree = parsePatternSyntax(pattern);
  return tree && containsAnchor(*tree, '$');
}

// Only the last piece at the top level counts: "(a)$" passes, but "(a$)" and "a$|b$" do not,
// though patternHasLineEndAnchor accepts both.
bool patternEndsWithLineEndAnchor(std::string_view pattern) {
  std::optional<SyntaxNode> tree = parsePatternSyntax(pattern);
  if (!tree) return false;
  if (tree->kind == SyntaxKind::kConcat) {
    return !tree->children.empty() && isAnchor(tree->children.back(), '$');
  }
  // A pattern that is just "$" parses to the bare anchor, with no kConcat around it.
  return isAnchor(*tree, '$');
}

}  // namespace leafmark
