// The passes over the book that hand lines to the patterns of a scan: one
// walk over its LFs for the patterns that go by a line's first bytes
// (anchored with "^") or by its last byte (matches that end before an LF),
// and one search for the stops of the patterns that go by what their
// matches hold. Each pass goes through the book once, front to back, and
// hands a pattern each line that may give it an entry once, in order.
#ifndef LEAFMARK_TOC_LINE_WALKS_H_
#define LEAFMARK_TOC_LINE_WALKS_H_

#include <array>
#include <cstddef>
#include <vector>

#include "toc/literal_search.h"
#include "toc/pattern_scan.h"
#include "toc/scan_book.h"

namespace leafmark {
namespace scan_internal {

// What a line of the walk over the LFs costs, as the plan of a scan
// weighs it (literal_search.h).
constexpr double kLineCost = 10;

// One walk over the LFs of the book for the patterns that go by line
// starts after an LF and by lines that end with one: each line is handed
// to the patterns its first bytes or its last byte let in.
class LineEndWalk {
 public:
  void addByStart(PatternScan* scan);
  void addByEnd(PatternScan* scan);
  bool empty() const { return empty_; }

  void run(const Book& book) const;

  // What the walk costs per byte of the book: a memchr pass and a look at
  // each line.
  static double cost() {
    return kSingleBytePassCost + byteRate('\n') * kLineCost;
  }

 private:
  // The line that starts at `lineStart`, after an LF or at the book's
  // start, and ends by `lineFeed`, the next LF (or the book's end).
  void visitLineStart(const Book& book, std::size_t lineStart,
                      std::size_t lineFeed) const;
  // The line that ends at `lineEnd`, before an LF or the book's end;
  // `floor` is a line start at or before it.
  void visitLineEnd(const Book& book, std::size_t lineEnd,
                    std::size_t floor) const;

  std::array<std::vector<PatternScan*>, 256> byFirstByte_;
  std::array<std::vector<PatternScan*>, 256> byLastByte_;
  std::array<bool, 256> endWanted_{};  // byLastByte_ has patterns
  bool empty_ = true;
  bool hasStarts_ = false;
  bool hasEnds_ = false;
};

// One search over the book for the stops of several patterns: a line that
// holds a pattern's stop is handed to that pattern, once.
class StopSearch {
 public:
  explicit StopSearch(std::vector<PatternScan*> scans);

  void run(const Book& book) const;

 private:
  // Patterns that stop at the same bytes and confirm the same string: a
  // stop is confirmed once for all of them, and they are given the same
  // lines.
  struct StopGroup {
    const Stops* stops;  // the first member's, equal to all of theirs
    std::vector<PatternScan*> members;
  };

  class LineHandout;

  // The fewest strings looked for by three bytes of each together.
  static constexpr std::size_t kMinFingerprinted = 4;

  void runByBytes(const Book& book, const std::vector<std::size_t>& groups,
                  std::vector<std::size_t>* from) const;
  void runByFingerprints(const Book& book,
                         const std::vector<std::size_t>& groups,
                         std::vector<std::size_t>* from) const;
  void joinGroup(PatternScan* scan);

  // The same for one pattern, which goes on past each line it is given.
  static void runAlone(const Book& book, const ByteSetFinder& finder,
                       PatternScan& scan);
  // nextStop(from) gives the first place at or after `from` in a line
  // that may give an entry, or book.size().
  template <typename NextStop>
  static void runAloneWith(const Book& book, PatternScan& scan,
                           NextStop nextStop);

  std::vector<PatternScan*> scans_;
  std::vector<StopGroup> groups_;
  ByteSet all_;
};

}  // namespace scan_internal
}  // namespace leafmark

#endif  // LEAFMARK_TOC_LINE_WALKS_H_
