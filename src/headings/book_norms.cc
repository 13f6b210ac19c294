/*
 * Measures a body of text as its lines go by. Each run of blank lines is counted by its width when
 * the next line of text arrives, and lines of prose length, or one in every few of them, have
 * their indent, end and length added to histograms. The closing step reads the commonest values
 * and the percentiles off these counts, so the text is never read twice.
 */
#include "headings/book_norms.h"

#include <algorithm>

namespace leafmark {
namespace {

// Lines sampled for their indents and widths, at most about this many.
constexpr std::size_t kSampledLines = 256;

// The value below which `share` of the counts lie.
template <std::size_t N>
std::size_t percentile(const std::array<std::uint32_t, N>& counts,
                       std::size_t total, double share) {
  const auto wanted =
      static_cast<std::size_t>(share * static_cast<double>(total));
  std::size_t seen = 0;
  for (std::size_t value = 0; value < N; ++value) {
    seen += counts[value];
    // With 10 lines and a share of 0.9, `wanted` is 9 and the tenth smallest value is returned.
    if (seen > wanted) return value;
  }
  return N - 1;
}

}  // namespace

std::size_t columnsOf(std::string_view text, BookEncoding encoding) {
  constexpr std::size_t kTabStop = 8;
  std::size_t columns = 0;
  for (const char c : text) {
    if (c == '\t') {
      // At column 3 a tab adds 5; at column 8 it adds a full 8.
      columns += kTabStop - columns % kTabStop;
    } else if (encoding == BookEncoding::kEightBit ||
               (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++columns;
    }
  }
  return columns;
}

NormsTally::NormsTally(BookEncoding encoding, std::size_t bodyLines)
    : encoding_(encoding),
      sampleEvery_(std::max<std::size_t>(1, bodyLines / kSampledLines)) {}

void NormsTally::countGap() {
  // Blank lines before the first line of text part nothing, so they are dropped.
  if (seenLine_) {
    ++counted_.gaps[std::min(blanks_, kWidestGapCounted)];
  }
  blanks_ = 0;
}

void NormsTally::sample(std::string_view line, std::string_view text) {
  // `text` must be a view into `line`: the indent is found from the distance between their
  // pointers.
  const std::size_t indent = columnsOf(
      line.substr(0, static_cast<std::size_t>(text.data() - line.data())),
      encoding_);
  const std::size_t length = columnsOf(text, encoding_);
  ++indents_[std::min(indent, kDeepestIndent)];
  ++ends_[std::min(indent + length, kLongestCounted)];
  ++lengths_[std::min(length, kLongestCounted)];
  ++sampled_;
}

BookNorms NormsTally::norms(bool blankPoor) const {
  BookNorms norms = counted_;
  if (blankPoor) {
    norms.paragraphGap = 0;
  } else {
    std::size_t most = 0;
    for (std::size_t width = 1; width <= kWidestGapCounted; ++width) {
      // On a tie the narrower gap stays; with no gaps counted the default of 1 stands.
      if (norms.gaps[width] > most) {
        most = norms.gaps[width];
        norms.paragraphGap = width;
      }
    }
  }
  if (sampled_ > 0) {
    norms.textIndent = static_cast<std::size_t>(
        std::max_element(indents_.begin(), indents_.end()) - indents_.begin());
    constexpr double kMostLinesEnd = 0.9;
    norms.textWidth = percentile(ends_, sampled_, kMostLinesEnd);
    norms.lineLength = percentile(lengths_, sampled_, 0.5);
  }
  return norms;
}

}  // namespace leafmark
