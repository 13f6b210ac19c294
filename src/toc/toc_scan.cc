#include "toc/toc_scan.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "toc/line_walks.h"
#include "toc/literal_search.h"
#include "toc/pattern_scan.h"
#include "toc/scan_book.h"

namespace leafmark {
namespace scan_internal {
namespace {

// The passes of one scan: the walk over the LFs for every pattern that
// goes by line starts or ends, when some pattern needs it or it costs
// less than their searches; then, of the patterns that go by their stops,
// those whose search alone costs least keep it, and the rest share one.
class ScanPlan {
 public:
  explicit ScanPlan(std::vector<PatternScan*> scans) {
    std::vector<PatternScan*> byStops, anchored;
    for (PatternScan* scan : scans) {
      switch (scan->choice) {
        case LineChoice::kNone:
          break;
        case LineChoice::kAfterLineFeeds:
          walk_.addByStart(scan);
          break;
        case LineChoice::kEndingInLineFeeds:
          walk_.addByEnd(scan);
          break;
        case LineChoice::kHoldingStops:
          if (scan->pattern.anchoredAtLineStart()) {
            anchored.push_back(scan);
          } else {
            byStops.push_back(scan);
          }
          break;
      }
    }
    // Anchored patterns with a string join the walk when it is made
    // anyway, or when it costs less than their searches would.
    if (!anchored.empty() &&
        (!walk_.empty() || searchesCost(anchored) > LineEndWalk::cost())) {
      for (PatternScan* scan : anchored) walk_.addByStart(scan);
    } else {
      byStops.insert(byStops.end(), anchored.begin(), anchored.end());
    }
    planSearches(std::move(byStops));
  }

  void run(const Book& book) const {
    if (!walk_.empty()) walk_.run(book);
    for (const StopSearch& search : searches_) search.run(book);
  }

 private:
  // The least cost of searching for the stops of `scans`: some alone, the
  // rest together.
  static double searchesCost(std::vector<PatternScan*> scans) {
    return splitSearches(&scans).second;
  }

  // What a search for the stops of one pattern alone costs.
  static double aloneCost(const PatternScan& scan) {
    return ByteSetFinder(scan.stops.bytes()).passCost() +
           scan.stops.rate() * kStopCost;
  }

  // Orders `scans` by the cost of their own searches, dearest first, and
  // finds how many of the first share one search for the least total
  // cost: that count and the cost.
  static std::pair<std::size_t, double> splitSearches(
      std::vector<PatternScan*>* scans) {
    std::vector<std::pair<double, PatternScan*>> byCost;
    double aloneTotal = 0;
    for (PatternScan* scan : *scans) {
      byCost.emplace_back(aloneCost(*scan), scan);
      aloneTotal += byCost.back().first;
    }
    std::stable_sort(
        byCost.begin(), byCost.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < byCost.size(); ++i) {
      (*scans)[i] = byCost[i].second;
    }
    std::size_t bestShared = 0;
    double best = aloneTotal;
    ByteSet shared;
    double sharedStops = 0;
    for (std::size_t n = 1; n <= byCost.size(); ++n) {
      const PatternScan* scan = byCost[n - 1].second;
      shared |= scan->stops.bytes();
      sharedStops += scan->stops.rate();
      aloneTotal -= byCost[n - 1].first;
      const double cost = ByteSetFinder(shared).passCost() +
                          sharedStops * kStopCost + aloneTotal;
      if (n >= 2 && cost < best) {
        best = cost;
        bestShared = n;
      }
    }
    return {bestShared, best};
  }

  void planSearches(std::vector<PatternScan*> scans) {
    const std::size_t shared = splitSearches(&scans).first;
    if (shared > 0) {
      searches_.emplace_back(std::vector<PatternScan*>(
          scans.begin(), scans.begin() + static_cast<std::ptrdiff_t>(shared)));
    }
    for (std::size_t i = shared; i < scans.size(); ++i) {
      searches_.emplace_back(std::vector<PatternScan*>{scans[i]});
    }
  }

  LineEndWalk walk_;
  std::vector<StopSearch> searches_;
};

}  // namespace
}  // namespace scan_internal

using scan_internal::Book;
using scan_internal::EntrySink;
using scan_internal::PatternScan;
using scan_internal::ReferenceStartFinder;
using scan_internal::scanLine;
using scan_internal::ScanPlan;

void scanPatterns(const std::vector<ScanTarget>& targets,
                  std::string_view bytes) {
  scanPatterns(targets, bytes, nullptr);
}

void scanPatterns(const std::vector<ScanTarget>& targets,
                  std::string_view bytes, const LineFeedIndex* lineFeeds) {
  // An empty book's bytes may be no memory at all.
  if (bytes.empty() || targets.empty()) return;
  const Book book(bytes, lineFeeds);
  std::vector<std::unique_ptr<PatternScan>> scans;
  std::vector<PatternScan*> pointers;
  scans.reserve(targets.size());
  for (const ScanTarget& target : targets) {
    scans.push_back(std::make_unique<PatternScan>(target, book));
    pointers.push_back(scans.back().get());
  }
  ScanPlan(std::move(pointers)).run(book);
}

void scanPatternsReference(const std::vector<ScanTarget>& targets,
                           std::string_view bytes) {
  const Book book(bytes);
  for (const ScanTarget& target : targets) {
    ReferenceStartFinder findStart(*target.pattern, book);
    const EntrySink sink{target.list, target.rank};
    for (std::size_t lineStart = 0; lineStart < book.size();) {
      std::size_t lineEnd = book.lineEndFrom(lineStart);
      scanLine(book, lineStart, lineEnd, findStart, sink);
      lineStart = lineEnd + 1;
    }
  }
}

void scanBook(const CompiledPattern& pattern, std::string_view book,
              TocList* list) {
  scanPatterns({{&pattern, list, 0}}, book);
}

void scanBookReference(const CompiledPattern& pattern, std::string_view book,
                       TocList* list) {
  scanPatternsReference({{&pattern, list, 0}}, book);
}

std::vector<TocList> scanBookForEach(
    const std::vector<const CompiledPattern*>& patterns, std::string_view book,
    const LineFeedIndex* lineFeeds) {
  std::vector<TocList> lists(patterns.size());
  std::vector<ScanTarget> targets;
  targets.reserve(patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    targets.push_back({patterns[i], &lists[i], 0});
  }
  scanPatterns(targets, book, lineFeeds);
  return lists;
}

namespace {

// The compiled patterns held at once for one scan, by their estimated
// size: a file of many large patterns is scanned in several passes
// rather than held whole.
constexpr std::size_t kMaxCompiledBytesAtOnce = 8 << 20;

}  // namespace

TocList buildToc(std::string_view book, const std::vector<PatternLine>& lines,
                 const MessageSink& say, ScanFunction scan) {
  TocList list;
  std::vector<CompiledPattern> compiled;
  std::vector<std::uint32_t> ranks;
  std::size_t compiledBytes = 0;
  auto scanCompiled = [&]() {
    std::vector<ScanTarget> targets;
    for (std::size_t i = 0; i < compiled.size(); ++i) {
      targets.push_back({&compiled[i], &list, ranks[i]});
    }
    if (!book.empty() && !targets.empty()) scan(targets, book);
    compiled.clear();
    ranks.clear();
    compiledBytes = 0;
  };
  std::uint32_t rank = 0;
  for (const PatternLine& line : lines) {
    CompiledPattern pattern = CompiledPattern::compile(line.pattern);
    if (!pattern.ok()) {
      say("Regular expression ERROR:\n" + line.asRead + "\n\t" +
          pattern.error() + "\n");
      continue;
    }
    say("Checking for matches against: " + line.shown());
    if (!compiled.empty() &&
        compiledBytes + pattern.sizeEstimate() > kMaxCompiledBytesAtOnce) {
      scanCompiled();
    }
    compiledBytes += pattern.sizeEstimate();
    compiled.push_back(std::move(pattern));
    ranks.push_back(rank);
    // Past the highest rank the list tells equal offsets apart only by
    // the order they come in: one pattern a pass.
    if (rank >= kMaxEntryRank) {
      scanCompiled();
    } else {
      ++rank;
    }
  }
  scanCompiled();
  return list;
}

}  // namespace leafmark
