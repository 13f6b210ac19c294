#include "toc/match_facts.h"

#include <algorithm>
#include <optional>

namespace leafmark {
namespace {

// The longest fixed string tracked; repetitions beyond it are not copied.
constexpr std::size_t kMaxFixed = 256;
// The most strings a match is known to start with one of.
constexpr std::size_t kMaxStarts = 16;
// The most strings, and the most byte sets, a match is known to hold.
constexpr std::size_t kMaxHeld = 8;

// Per node: the facts above, plus what the concatenation rules need.
struct Facts {
  bool nullable = true;
  bool onlyEmpty = true;
  bool holdsLineEnd = false;
  bool requiresDollar = false;
  bool hasBufferEnd = false;
  bool hasDollar = false;
  ByteSet last;
  // The node always matches this string exactly, when `fixed` is set.
  bool fixed = true;
  std::string fixedText;
  // Strings one of which every match of the node starts with.
  std::vector<std::string> starts{std::string()};
  // The best string and byte set the node's every match contains.
  std::string literal;
  bool hasRequired = false;
  ByteSet required;
  // Every byte any match of the node can hold.
  ByteSet held;
  // Whether the library matches just what the reading says, in the node:
  // no range beyond ASCII and no back-reference.
  bool known = true;
  // Strings, and sets of bytes, each of which every match of the node
  // holds: read where they are known, whether or not the rest is.
  std::vector<std::string> heldStrings;
  std::vector<ByteSet> heldSets;
};

bool hasLineEndByte(const ByteSet& bytes) { return bytes['\r'] || bytes['\n']; }

void offerLiteral(Facts* facts, const std::string& literal) {
  if (literal.empty()) return;
  if (facts->literal.empty() ||
      literalRate(literal) < literalRate(facts->literal)) {
    facts->literal = literal;
  }
}

void offerRequired(Facts* facts, const ByteSet& bytes) {
  if (!facts->hasRequired || bytesRate(bytes) < bytesRate(facts->required)) {
    facts->required = bytes;
    facts->hasRequired = true;
  }
}

// `from`'s held strings and byte sets added to `into`'s.
void addHeld(const Facts& from, Facts* into) {
  into->heldStrings.insert(into->heldStrings.end(), from.heldStrings.begin(),
                           from.heldStrings.end());
  into->heldSets.insert(into->heldSets.end(), from.heldSets.begin(),
                        from.heldSets.end());
}

// A set of bytes one of which every match holds, from what a match is
// known to hold: the rarest byte set, or the rarest byte of a string.
std::optional<ByteSet> heldByteSet(const Facts& facts) {
  std::optional<ByteSet> best;
  for (const ByteSet& set : facts.heldSets) {
    if (!best || bytesRate(set) < bytesRate(*best)) best = set;
  }
  for (const std::string& text : facts.heldStrings) {
    for (char c : text) {
      ByteSet one;
      one[static_cast<unsigned char>(c)] = true;
      if (!best || bytesRate(one) < bytesRate(*best)) best = one;
    }
  }
  return best;
}

Facts factsOf(const SyntaxNode& node, bool* exact);

// `starts` followed by one of `next`, where that stays within bounds
// (true); else `starts` as they are (false).
bool followStarts(std::vector<std::string>* starts,
                  const std::vector<std::string>& next) {
  if (starts->size() * next.size() > kMaxStarts) return false;
  std::vector<std::string> joined;
  for (const std::string& start : *starts) {
    for (const std::string& more : next) {
      if (start.size() + more.size() > kMaxFixed) return false;
      joined.push_back(start + more);
    }
  }
  *starts = std::move(joined);
  return true;
}

// The starts of a match of one of several parts, from all of theirs: all
// of them where they are few, else the start they all share.
std::vector<std::string> eitherStart(std::vector<std::string> starts) {
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  if (starts.size() <= kMaxStarts) return starts;
  std::string shared = starts.front();
  for (const std::string& start : starts) {
    std::size_t common = 0;
    while (common < shared.size() && common < start.size() &&
           shared[common] == start[common]) {
      ++common;
    }
    shared.resize(common);
  }
  return {shared};
}

Facts bytesFacts(const SyntaxNode& node) {
  Facts facts;
  facts.nullable = false;
  facts.onlyEmpty = false;
  facts.holdsLineEnd = hasLineEndByte(node.bytes);
  facts.last = node.bytes;
  facts.held = node.bytes;
  facts.fixed = node.bytes.count() == 1;
  if (facts.fixed) {
    for (std::size_t b = 0; b < 256; ++b) {
      if (node.bytes[b]) facts.fixedText.assign(1, static_cast<char>(b));
    }
    if (!facts.holdsLineEnd) facts.literal = facts.fixedText;
  }
  if (node.bytes.count() <= kMaxStarts) {
    facts.starts.clear();
    for (std::size_t b = 0; b < 256; ++b) {
      if (node.bytes[b]) facts.starts.emplace_back(1, static_cast<char>(b));
    }
  }
  offerRequired(&facts, node.bytes);
  facts.known = node.exact;
  if (facts.known) facts.heldSets = {node.bytes};
  return facts;
}

Facts anchorFacts(const SyntaxNode& node) {
  Facts facts;
  facts.requiresDollar = node.anchor == '$';
  facts.hasDollar = node.anchor == '$';
  facts.hasBufferEnd = node.anchor == '\'';
  return facts;
}

Facts concatFacts(const SyntaxNode& node, bool* exact) {
  Facts facts;
  std::string run;  // the fixed bytes read so far, unbroken
  auto endRun = [&]() {
    offerLiteral(&facts, run);
    if (run.size() >= 2) facts.heldStrings.push_back(run);
    run.clear();
  };
  bool startsGoOn = true;  // every child so far was fixed
  for (const SyntaxNode& child : node.children) {
    Facts c = factsOf(child, exact);
    if (startsGoOn) {
      startsGoOn = followStarts(&facts.starts,
                                c.fixed ? std::vector<std::string>{c.fixedText}
                                        : c.starts) &&
                   c.fixed;
    }
    if (c.nullable) {
      facts.last |= c.last;
    } else {
      facts.last = c.last;
    }
    facts.nullable = facts.nullable && c.nullable;
    facts.onlyEmpty = facts.onlyEmpty && c.onlyEmpty;
    facts.holdsLineEnd = facts.holdsLineEnd || c.holdsLineEnd;
    facts.held |= c.held;
    facts.requiresDollar = facts.requiresDollar || c.requiresDollar;
    facts.hasDollar = facts.hasDollar || c.hasDollar;
    facts.hasBufferEnd = facts.hasBufferEnd || c.hasBufferEnd;
    facts.fixed = facts.fixed && c.fixed;
    facts.known = facts.known && c.known;
    addHeld(c, &facts);
    if (facts.fixed &&
        facts.fixedText.size() + c.fixedText.size() <= kMaxFixed) {
      facts.fixedText += c.fixedText;
    } else {
      facts.fixed = false;
    }
    if (c.fixed && c.known &&
        c.fixedText.find_first_of("\r\n") == std::string::npos &&
        run.size() + c.fixedText.size() <= kMaxFixed) {
      run += c.fixedText;  // anchors add nothing and break nothing
    } else {
      endRun();
      offerLiteral(&facts, c.literal);
    }
    if (c.hasRequired) offerRequired(&facts, c.required);
  }
  endRun();
  return facts;
}

Facts alternationFacts(const SyntaxNode& node, bool* exact) {
  Facts facts;
  facts.nullable = false;
  facts.requiresDollar = true;
  facts.hasRequired = true;
  facts.fixed = false;
  std::vector<std::string> starts;
  // One byte of the rarest set or string each alternative holds.
  std::optional<ByteSet> eitherHeld = ByteSet();
  for (const SyntaxNode& child : node.children) {
    Facts c = factsOf(child, exact);
    facts.known = facts.known && c.known;
    const std::optional<ByteSet> held = heldByteSet(c);
    if (held && eitherHeld) {
      *eitherHeld |= *held;
    } else {
      eitherHeld.reset();
    }
    starts.insert(starts.end(), c.starts.begin(), c.starts.end());
    facts.nullable = facts.nullable || c.nullable;
    facts.onlyEmpty = facts.onlyEmpty && c.onlyEmpty;
    facts.holdsLineEnd = facts.holdsLineEnd || c.holdsLineEnd;
    facts.held |= c.held;
    facts.requiresDollar = facts.requiresDollar && c.requiresDollar;
    facts.hasDollar = facts.hasDollar || c.hasDollar;
    facts.hasBufferEnd = facts.hasBufferEnd || c.hasBufferEnd;
    facts.last |= c.last;
    if (c.hasRequired) {
      facts.required |= c.required;
    } else {
      facts.hasRequired = false;
    }
  }
  if (!facts.hasRequired) facts.required.reset();
  if (eitherHeld && !node.children.empty()) facts.heldSets = {*eitherHeld};
  facts.starts = eitherStart(std::move(starts));
  return facts;
}

Facts repeatFacts(const SyntaxNode& node, bool* exact) {
  Facts c = factsOf(node.children[0], exact);
  if (node.max == 0) return Facts{};  // matches the empty string only
  Facts facts = c;
  facts.nullable = node.min == 0 || c.nullable;
  facts.requiresDollar = node.min > 0 && c.requiresDollar;
  if (node.min == 0) {
    facts.starts = {std::string()};
    facts.literal.clear();
    facts.hasRequired = false;
    facts.required.reset();
    facts.heldStrings.clear();
    facts.heldSets.clear();
  }
  facts.fixed =
      c.fixed && node.min == node.max &&
      c.fixedText.size() * static_cast<std::size_t>(node.min) <= kMaxFixed;
  if (facts.fixed) {
    facts.fixedText.clear();
    for (int i = 0; i < node.min; ++i) facts.fixedText += c.fixedText;
    if (facts.fixedText.find_first_of("\r\n") == std::string::npos) {
      offerLiteral(&facts, facts.fixedText);
      if (facts.known && facts.fixedText.size() >= 2) {
        facts.heldStrings.push_back(facts.fixedText);
      }
    }
    facts.starts = {facts.fixedText};
  } else {
    facts.fixedText.clear();
  }
  return facts;
}

Facts factsOf(const SyntaxNode& node, bool* exact) {
  switch (node.kind) {
    case SyntaxKind::kBytes:
      if (!node.exact) *exact = false;
      return bytesFacts(node);
    case SyntaxKind::kAnchor:
      return anchorFacts(node);
    case SyntaxKind::kBackReference: {
      *exact = false;  // what it reads is another group's business
      Facts facts;
      facts.fixed = false;
      facts.known = false;
      return facts;
    }
    case SyntaxKind::kConcat:
      return concatFacts(node, exact);
    case SyntaxKind::kAlternation:
      return alternationFacts(node, exact);
    case SyntaxKind::kRepeat:
      return repeatFacts(node, exact);
    case SyntaxKind::kGroup:
      return factsOf(node.children[0], exact);
  }
  *exact = false;
  return Facts{};
}

}  // namespace

// How often each byte turns up in English prose, per byte of text.
double byteRate(unsigned char byte) {
  static const char kCommon[] = "etaoinshrdlcumwfgypbvk";
  static const double kCommonRates[] = {
      .100, .072, .065, .060, .056, .055, .051, .050, .045, .034, .032,
      .022, .022, .020, .019, .018, .016, .016, .013, .012, .008, .006};
  if (byte == ' ') return .160;
  if (byte == '\n' || byte == '\r') return .015;
  if (byte >= 'a' && byte <= 'z') {
    const std::size_t at =
        std::string_view(kCommon).find(static_cast<char>(byte));
    return at != std::string_view::npos ? kCommonRates[at] : .001;
  }
  if (byte >= 'A' && byte <= 'Z') return .002;
  if (byte == ',') return .012;
  if (byte == '.') return .009;
  if (byte == '-' || byte == '"' || byte == '\'') return .003;
  if (byte >= '0' && byte <= '9') return .0005;
  return .0002;
}

double bytesRate(const ByteSet& bytes) {
  double rate = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    if (bytes[b]) rate += byteRate(static_cast<unsigned char>(b));
  }
  return rate;
}

double literalRate(std::string_view literal) {
  double rate = 1;
  for (char c : literal) rate *= byteRate(static_cast<unsigned char>(c));
  return rate;
}

namespace {

// Whether `tree` is a concatenation whose last parts are a run without
// upper bound of bytes that include CR and then "$", and whose other parts
// test no text end.
bool finalRunTakesCarriageReturn(const SyntaxNode& tree) {
  if (tree.kind != SyntaxKind::kConcat || tree.children.size() < 2) {
    return false;
  }
  const std::size_t count = tree.children.size();
  const SyntaxNode& last = tree.children[count - 1];
  if (last.kind != SyntaxKind::kAnchor || last.anchor != '$') return false;
  const SyntaxNode* run = &tree.children[count - 2];
  while (run->kind == SyntaxKind::kGroup) run = &run->children[0];
  if (run->kind != SyntaxKind::kRepeat || run->max != -1 ||
      run->children[0].kind != SyntaxKind::kBytes ||
      !run->children[0].bytes['\r']) {
    return false;
  }
  bool exact = true;
  for (std::size_t i = 0; i + 2 < count; ++i) {
    Facts part = factsOf(tree.children[i], &exact);
    if (part.hasDollar || part.hasBufferEnd) return false;
  }
  return exact;
}

}  // namespace

namespace {

// The strings of `strings` that no other holds, once each, the rarest
// first, at most kMaxHeld of them.
std::vector<std::string> fewestStrings(std::vector<std::string> strings) {
  std::sort(strings.begin(), strings.end());
  strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
  std::vector<std::string> kept;
  for (const std::string& text : strings) {
    const bool inAnother =
        std::any_of(strings.begin(), strings.end(), [&](const std::string& o) {
          return o.size() > text.size() && o.find(text) != std::string::npos;
        });
    if (!inAnother) kept.push_back(text);
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const std::string& a, const std::string& b) {
                     return literalRate(a) < literalRate(b);
                   });
  if (kept.size() > kMaxHeld) kept.resize(kMaxHeld);
  return kept;
}

// The sets of `sets` that neither a string of `strings` nor a smaller set
// already tells (a set that holds a byte of such a string, or all of
// another set), once each, the rarest first, at most kMaxHeld of them.
std::vector<ByteSet> fewestSets(std::vector<ByteSet> sets,
                                const std::vector<std::string>& strings) {
  std::stable_sort(sets.begin(), sets.end(),
                   [](const ByteSet& a, const ByteSet& b) {
                     return bytesRate(a) < bytesRate(b);
                   });
  std::vector<ByteSet> kept;
  for (const ByteSet& set : sets) {
    const bool toldByString =
        std::any_of(strings.begin(), strings.end(), [&](const std::string& s) {
          return std::any_of(s.begin(), s.end(), [&](char c) {
            return set[static_cast<unsigned char>(c)];
          });
        });
    const bool toldBySet = std::any_of(
        kept.begin(), kept.end(),
        [&](const ByteSet& other) { return (other & ~set).none(); });
    if (!toldByString && !toldBySet) kept.push_back(set);
  }
  if (kept.size() > kMaxHeld) kept.resize(kMaxHeld);
  return kept;
}

}  // namespace

MatchRequirements readMatchRequirements(const SyntaxNode& tree) {
  bool exact = true;
  Facts facts = factsOf(tree, &exact);
  MatchRequirements requirements;
  requirements.strings = fewestStrings(std::move(facts.heldStrings));
  requirements.byteSets =
      fewestSets(std::move(facts.heldSets), requirements.strings);
  return requirements;
}

std::optional<MatchFacts> readMatchFacts(const SyntaxNode& tree) {
  bool exact = true;
  Facts facts = factsOf(tree, &exact);
  if (!exact) return std::nullopt;
  MatchFacts result;
  result.onlyEmpty = facts.onlyEmpty;
  result.mayHoldLineEnd = facts.holdsLineEnd;
  result.testsTextEnd = facts.hasDollar || facts.hasBufferEnd;
  result.testsBookEnd = facts.hasBufferEnd;
  result.endsBeforeLineFeed = facts.requiresDollar && !facts.hasBufferEnd;
  result.lastBytes = facts.last;
  result.heldBytes = facts.held;
  result.finalRunTakesCarriageReturn = finalRunTakesCarriageReturn(tree);
  result.starts = facts.starts;
  result.literal = facts.literal;
  result.requiredBytes = facts.required;
  result.hasRequiredBytes = facts.hasRequired;
  return result;
}

}  // namespace leafmark
