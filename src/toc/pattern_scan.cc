#include "toc/pattern_scan.h"

namespace leafmark {
namespace scan_internal {

Stops::Stops(const CompiledPattern& pattern, const Candidates& candidates)
    : bytes_(candidates.bytes()) {
  double best = bytesRate(bytes_);
  const std::optional<MatchFacts>& facts = pattern.facts();
  if (!facts) return;
  if (facts->hasRequiredBytes) {
    ByteSet required = facts->requiredBytes;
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
  if (facts->literal.size() >= kMinLiteral &&
      literalRate(facts->literal) <= best) {
    literal_ = facts->literal;
    for (std::size_t i = 1; i < literal_.size(); ++i) {
      if (byteRate(static_cast<unsigned char>(literal_[i])) <
          byteRate(static_cast<unsigned char>(literal_[rarest_]))) {
        rarest_ = i;
      }
    }
    bytes_.reset();
    bytes_[static_cast<unsigned char>(literal_[rarest_])] = true;
  }
  if (bytes_.count() == 1) {
    for (std::size_t b = 0; b < 256; ++b) {
      if (bytes_[b]) onlyByte_ = static_cast<int>(b);
    }
  }
}

PatternScan::PatternScan(const ScanTarget& target, const Book& book)
    : pattern(*target.pattern),
      sink{target.list, target.rank},
      candidates(pattern),
      stops(pattern, candidates) {
  const std::optional<MatchFacts>& facts = pattern.facts();
  if (stops.never() || (facts && facts->onlyEmpty)) return;
  if (facts) starts = facts->starts;
  if (facts && !facts->mayHoldLineEnd && facts->endsBeforeLineFeed) {
    choice = LineChoice::kEndingInLineFeeds;
    lastBytes = facts->lastBytes;
  } else if (pattern.anchoredAtLineStart() && !stops.findLiteral()) {
    choice = LineChoice::kAfterLineFeeds;
  } else {
    choice = LineChoice::kHoldingStops;
  }
  if (facts && !facts->mayHoldLineEnd &&
      (facts->endsBeforeLineFeed || !facts->testsTextEnd)) {
    lineOnly_.emplace(pattern, book, candidates);
  } else {
    bookChecked_.emplace(pattern, book, candidates);
  }
}

}  // namespace scan_internal
}  // namespace leafmark
