/*
 * Hands lines of the book to pattern scans by calling scanLine. LineEndWalk files scans under the
 * bytes that may begin or end their lines, then looks up those bytes at each line its run visits.
 * StopSearch puts scans with equal stops into groups, picks a fingerprint or byte search by
 * estimated cost, and lets LineHandout turn each stop into a line. The shared `from` list keeps a
 * group from getting a line twice.
 */
#include "toc/line_walks.h"

#include <utility>

namespace leafmark {
namespace scan_internal {

void LineEndWalk::addByStart(PatternScan* scan) {
  for (std::size_t b = 0; b < 256; ++b) {
    if (scan->candidates.has(static_cast<unsigned char>(b))) {
      byFirstByte_[b].push_back(scan);
    }
  }
  empty_ = false;
  hasStarts_ = true;
}

void LineEndWalk::addByEnd(PatternScan* scan) {
  for (std::size_t b = 0; b < 256; ++b) {
    // Bytes that end a line are left out: for an empty line, the byte before its LF belongs to the
    // line before and must not bring in a scan.
    if (scan->lastBytes[b] && !isLineEnd(static_cast<unsigned char>(b))) {
      byLastByte_[b].push_back(scan);
      endWanted_[b] = true;
    }
  }
  empty_ = false;
  hasEnds_ = true;
}

void LineEndWalk::run(const Book& book) const {
  const std::size_t size = book.size();
  std::size_t lineStart = 0;  // of the line after the last LF
  book.forEachLineFeed([&](std::size_t lineFeed) {
    // Both visits need lineStart before it moves on, the second as its floor. In "ab\ncd" the LF
    // at 2 gives [0, 2); lineStart then becomes 3, and [3, 5) is left for after the loop.
    if (hasStarts_) visitLineStart(book, lineStart, lineFeed);
    if (hasEnds_) visitLineEnd(book, lineFeed, lineStart);
    lineStart = lineFeed + 1;
  });
  // Nothing follows the last LF, or the book is empty. Past this point size is at least 1, so size
  // - 1 cannot wrap.
  if (lineStart == size) return;
  if (hasStarts_) visitLineStart(book, lineStart, size);
  if (hasEnds_ && !isLineEnd(book.at(size - 1))) {
    visitLineEnd(book, size, lineStart);
  }
}

void LineEndWalk::visitLineStart(const Book& book, std::size_t lineStart,
                                 std::size_t lineFeed) const {
  const std::vector<PatternScan*>& scans = byFirstByte_[book.at(lineStart)];
  if (scans.empty()) return;
  std::size_t lineEnd = 0;  // found once a pattern needs it
  for (PatternScan* scan : scans) {
    if (!scan->mayStartAt(book, lineStart)) continue;
    if (lineEnd == 0) lineEnd = book.lineEndFrom(lineStart, lineFeed);
    scan->scanLine(book, lineStart, lineEnd, LineFound::kByStart);
  }
}

void LineEndWalk::visitLineEnd(const Book& book, std::size_t lineEnd,
                               std::size_t floor) const {
  // A book that begins with an LF gives lineEnd 0, with no byte before it, so that test must come
  // first.
  if (lineEnd == 0 || !endWanted_[book.at(lineEnd - 1)]) return;
  const std::vector<PatternScan*>& scans = byLastByte_[book.at(lineEnd - 1)];
  if (scans.empty()) return;
  const std::size_t lineStart = book.lineStartOf(lineEnd - 1, floor);
  for (PatternScan* scan : scans) {
    scan->scanLine(book, lineStart, lineEnd, LineFound::kByEnd);
  }
}

StopSearch::StopSearch(std::vector<PatternScan*> scans)
    : scans_(std::move(scans)) {
  for (PatternScan* scan : scans_) {
    all_ |= scan->stops.bytes();
    joinGroup(scan);
  }
}

void StopSearch::run(const Book& book) const {
  if (scans_.size() == 1) {
    return runAlone(book, ByteSetFinder(all_), *scans_[0]);
  }
  // Each group's stops count from the end of the last line it was
  // given.
  std::vector<std::size_t> from(groups_.size(), 0);
  std::vector<std::size_t> byString, byBytes;
  ByteSet stringBytes;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (groups_[g].stops->findLiteral()) {
      byString.push_back(g);
      stringBytes |= groups_[g].stops->bytes();
    } else {
      byBytes.push_back(g);
    }
  }
  // Many strings whose rarest bytes are common are looked for by three
  // bytes of each together; the others by their rarest bytes.
  const double byRarestBytes = ByteSetFinder(stringBytes).passCost() +
                               bytesRate(stringBytes) * kStopCost;
  if (byString.size() >= kMinFingerprinted &&
      byRarestBytes > kFingerprintPassCost && StringFingerprints::usable()) {
    runByFingerprints(book, byString, &from);
    runByBytes(book, byBytes, &from);
  } else {
    byBytes.insert(byBytes.end(), byString.begin(), byString.end());
    runByBytes(book, byBytes, &from);
  }
}

// Hands a group the line of each of its stops, once a line; the stops
// of one pass come in ascending order.
class StopSearch::LineHandout {
 public:
  LineHandout(const Book& book, const std::vector<StopGroup>& groups,
              std::vector<std::size_t>* from)
      : book_(book), groups_(groups), from_(*from) {}

  void stop(std::size_t g, std::size_t at) {
    // After a line [10, 25) is handed out, from_[g] is 26: a stop at 20 is dropped, while one at
    // 30 lies past lineEnd_ and has its line looked up with 26 as the floor.
    if (at < from_[g]) return;
    // The line is kept between calls, so groups that stop in it share one lookup. This relies on
    // ascending stops: one before lineStart_ would be given the wrong line.
    if (lineKnown_ && at > lineEnd_) {
      lineKnown_ = false;
      lineStart_ = lineEnd_ + 1;  // a line start before `at`
    }
    if (!lineKnown_) {
      lineStart_ = book_.lineStartOf(at, lineStart_);
      lineEnd_ = book_.lineEndFrom(at);
      lineKnown_ = true;
    }
    for (PatternScan* scan : groups_[g].members) {
      scan->scanLine(book_, lineStart_, lineEnd_, LineFound::kAtStop);
    }
    from_[g] = lineEnd_ + 1;
  }

 private:
  const Book& book_;
  const std::vector<StopGroup>& groups_;
  std::vector<std::size_t>& from_;
  std::size_t lineStart_ = 0, lineEnd_ = 0;  // the line of the last stop
  bool lineKnown_ = false;
};

void StopSearch::runByBytes(const Book& book,
                            const std::vector<std::size_t>& groups,
                            std::vector<std::size_t>* from) const {
  if (groups.empty()) return;
  ByteSet stopBytes;
  std::array<std::vector<std::size_t>, 256> byByte;
  for (std::size_t g : groups) {
    const ByteSet& bytes = groups_[g].stops->bytes();
    stopBytes |= bytes;
    for (std::size_t b = 0; b < 256; ++b) {
      if (bytes[b]) byByte[b].push_back(g);
    }
  }
  const ByteSetFinder finder(stopBytes);
  LineHandout lines(book, groups_, from);
  for (std::size_t at = finder.next(book, 0); at < book.size();
       at = finder.next(book, at + 1)) {
    for (std::size_t g : byByte[book.at(at)]) {
      if (groups_[g].stops->confirm(book, at)) lines.stop(g, at);
    }
  }
}

void StopSearch::runByFingerprints(const Book& book,
                                   const std::vector<std::size_t>& groups,
                                   std::vector<std::size_t>* from) const {
  std::vector<const std::string*> strings;
  // The strings keep the order of `groups`, so the index i reported by forEachStart leads back to
  // groups[i].
  for (std::size_t g : groups) strings.push_back(&groups_[g].stops->literal());
  const StringFingerprints fingerprints(std::move(strings));
  LineHandout lines(book, groups_, from);
  fingerprints.forEachStart(
      book, [&](std::size_t at, std::size_t i) { lines.stop(groups[i], at); });
}

void StopSearch::joinGroup(PatternScan* scan) {
  const Stops& stops = scan->stops;
  for (StopGroup& group : groups_) {
    // All three must agree, because runByBytes confirms a stop through group.stops alone and takes
    // the answer for every member.
    if (group.stops->bytes() == stops.bytes() &&
        group.stops->literal() == stops.literal() &&
        group.stops->rarest() == stops.rarest()) {
      group.members.push_back(scan);
      return;
    }
  }
  // The group points into this scan, which must therefore stay in place for as long as the search
  // is used.
  groups_.push_back(StopGroup{&stops, {scan}});
}

template <typename NextStop>
void StopSearch::runAloneWith(const Book& book, PatternScan& scan,
                              NextStop nextStop) {
  std::size_t floor = 0;  // always a line start
  for (std::size_t at = nextStop(0); at < book.size(); at = nextStop(at + 1)) {
    const std::size_t lineEnd = book.lineEndFrom(at);
    scan.scanLine(book, book.lineStartOf(at, floor), lineEnd,
                  LineFound::kAtStop);
    floor = lineEnd + 1;
    // Skips the rest of the line: with its end at 25, floor is 26 and the next search starts at
    // 26. After a line that ends at the book's end, nextStop is asked for size + 1 and must answer
    // with no less than book.size().
    at = lineEnd;
  }
}

void StopSearch::runAlone(const Book& book, const ByteSetFinder& finder,
                          PatternScan& scan) {
  const int byte = scan.stops.onlyByte();
  if (scan.stops.findLiteral() &&
      LiteralFinder::beatsSingleByte(scan.stops.literal(),
                                     scan.stops.rarest())) {
    // A copy of the string lies in one line, so the lines its copies
    // start in are the lines its rarest byte finds.
    const LiteralFinder literal(scan.stops.literal(), scan.stops.rarest());
    runAloneWith(book, scan,
                 [&](std::size_t from) { return literal.next(book, from); });
  } else if (byte >= 0) {
    runAloneWith(book, scan, [&](std::size_t from) {
      for (; from < book.size(); ++from) {
        from = book.find(byte, from);
        // The end is tested first, so confirm is not asked about a place outside the book. The
        // break leaves `from` on the accepted byte, while a refused one is stepped over.
        if (from == book.size() || scan.stops.confirm(book, from)) break;
      }
      return from;
    });
  } else {
    runAloneWith(book, scan, [&](std::size_t from) {
      for (; from < book.size(); ++from) {
        from = finder.next(book, from);
        if (from == book.size() || scan.stops.confirm(book, from)) break;
      }
      return from;
    });
  }
}

}  // namespace scan_internal
}  // namespace leafmark
