/*
 * Prepares one pattern for a pass over the book: which bytes or string the pass stops at, what a
 * line must hold before it is searched, and which finder searches it. Stops picks the stops first,
 * and PatternScan then builds its LineRequirements from them, so that nothing the pass has already
 * established is tested again. What is known of the pattern's matches drives these choices;
 * without those facts the most general way is kept. A pattern that can give no entry ends with
 * LineChoice::kNone and no finder. A search the library cannot finish ends the scan with an
 * exception naming the line.
 */
#include "toc/pattern_scan.h"

namespace leafmark {
namespace scan_internal {

void failSearch(const CompiledPattern& pattern, const Book& book,
                std::size_t at) {
  const std::size_t lineStart = book.lineStartOf(std::min(at, book.size()), 0);
  std::size_t lineNumber = 1;
  for (std::size_t i = book.find('\n', 0); i < lineStart;
       i = book.find('\n', i + 1)) {
    ++lineNumber;
  }
  throw MatchMemoryExhausted(pattern.text(), lineNumber, lineStart);
}

Stops::Stops(const CompiledPattern& pattern, const Candidates& candidates)
    : bytes_(candidates.bytes()) {
  double best = bytesRate(bytes_);
  const std::optional<MatchFacts>& facts = pattern.facts();
  if (!facts) return;
  if (facts->hasRequiredBytes) {
    ByteSet required = facts->requiredBytes;
    // An entry never holds a line end, so a required byte can only be looked for among the others;
    // a set of line ends alone rules out every line.
    required['\r'] = required['\n'] = false;
    if (required.none()) {
      never_ = true;  // every match holds a line end: no entry
      return;
    }
    if (bytesRate(required) < best) {
      best = bytesRate(required);
      bytes_ = required;
    }
  }
  // The test is <= where the one for required bytes is <: on a tie the string wins, since
  // confirm() can then reject a stop by comparing the whole string.
  if (facts->literal.size() >= kMinLiteral &&
      literalRate(facts->literal) <= best) {
    literal_ = facts->literal;
    for (std::size_t i = 1; i < literal_.size(); ++i) {
      if (byteRate(static_cast<unsigned char>(literal_[i])) <
          byteRate(static_cast<unsigned char>(literal_[rarest_]))) {
        rarest_ = i;
      }
    }
    // From here bytes_ holds only the string's rarest byte, so rate() and onlyByte_ describe what
    // the pass really stops at; confirm() steps back by rarest_ to the string's start.
    bytes_.reset();
    bytes_[static_cast<unsigned char>(literal_[rarest_])] = true;
  }
  if (bytes_.count() == 1) {
    for (std::size_t b = 0; b < 256; ++b) {
      if (bytes_[b]) onlyByte_ = static_cast<int>(b);
    }
  }
}

namespace {

// Strings of one byte each, one for each byte of `bytes`.
std::vector<std::string> eachByte(const ByteSet& bytes) {
  std::vector<std::string> strings;
  for (std::size_t b = 0; b < 256; ++b) {
    if (bytes[b]) strings.emplace_back(1, static_cast<char>(b));
  }
  return strings;
}

}  // namespace

LineRequirements::LineRequirements(const MatchRequirements& requirements,
                                   const std::vector<std::string>& known) {
  // Whether each of the known strings tells that a line holds what `holds`
  // looks for.
  const auto told = [&](auto holds) {
    // The line holds one of the known strings, but not which, so a requirement is dropped only if
    // each of them meets it. With "ab" and "cab" known, "ab" is dropped and "c" is kept. all_of is
    // true of an empty list, hence the test for it.
    return !known.empty() && std::all_of(known.begin(), known.end(), holds);
  };
  for (const std::string& text : requirements.strings) {
    if (!told([&](const std::string& k) {
          return k.find(text) != std::string::npos;
        })) {
      strings_.push_back(text);
    }
  }
  for (ByteSet set : requirements.byteSets) {
    set['\r'] = set['\n'] = false;
    if (set.none()) never_ = true;
    if (told([&](const std::string& k) {
          return std::any_of(k.begin(), k.end(), [&](char c) {
            return set[static_cast<unsigned char>(c)];
          });
        })) {
      continue;
    }
    ByteRequirement wanted{-1, {}};
    for (std::size_t b = 0; b < 256; ++b) {
      wanted.member[b] = set[b];
      if (set[b]) wanted.onlyByte = static_cast<int>(b);
    }
    // The loop left the set's highest byte in onlyByte; it stands only for a set of exactly one
    // byte.
    if (set.count() != 1) wanted.onlyByte = -1;
    sets_.push_back(wanted);
  }
}

PatternScan::PatternScan(const ScanTarget& target, const Book& book)
    : pattern(*target.pattern),
      sink{target.list, target.rank},
      candidates(pattern),
      stops(pattern, candidates) {
  const std::optional<MatchFacts>& facts = pattern.facts();
  if (facts) starts = facts->starts;
  if (facts) lastBytes = facts->lastBytes;
  const MatchRequirements& requirements = pattern.requirements();
  besideStops_.emplace(requirements,
                       stops.findLiteral()
                           ? std::vector<std::string>{stops.literal()}
                           : eachByte(stops.bytes()));
  // A line that starts with one of the starts holds it up to its first
  // line end.
  std::vector<std::string> startsInLine;
  for (const std::string& start : starts) {
    startsInLine.push_back(start.substr(0, start.find_first_of("\r\n")));
  }
  besideStarts_.emplace(requirements, startsInLine);
  besideEnd_.emplace(requirements, eachByte(lastBytes));
  // An empty match adds no entry, so a pattern with no other kind stops here too. The finders stay
  // empty, and scanLine, which dereferences one, must not be called while choice is kNone.
  if (stops.never() || besideStops_->never() || (facts && facts->onlyEmpty)) {
    return;
  }
  if (facts && !facts->mayHoldLineEnd && facts->endsBeforeLineFeed) {
    choice = LineChoice::kEndingInLineFeeds;
  } else if (pattern.anchoredAtLineStart() && !stops.findLiteral()) {
    choice = LineChoice::kAfterLineFeeds;
  } else {
    choice = LineChoice::kHoldingStops;
  }
  if (facts && !facts->mayHoldLineEnd &&
      (facts->endsBeforeLineFeed || !facts->testsTextEnd)) {
    // Either finder keeps references to this object's own candidates, so a PatternScan has to stay
    // where it was built.
    lineOnly_.emplace(pattern, book, candidates);
  } else {
    bookChecked_.emplace(pattern, book, candidates);
  }
}

}  // namespace scan_internal
}  // namespace leafmark
