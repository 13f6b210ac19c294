// The norms of a book's own text, read off its body in the one pass that
// finds the candidate lines: how many blank lines part its paragraphs, how
// far its lines of text are indented, how wide they run and how long a line
// of text is. A heading is told from the text by how far it stands out from
// these (line_score.h), never by a width or a gap fixed for every book.
//
// The gaps are counted over the whole body; the indents and widths over
// the lines of prose width, every one of them but in a long book a sample
// spread evenly through it, so that the measure costs little.
#ifndef LEAFMARK_HEADINGS_BOOK_NORMS_H_
#define LEAFMARK_HEADINGS_BOOK_NORMS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "headings/words.h"

namespace leafmark {

// Gaps of blank lines are told apart up to this many; wider ones count as
// this wide.
constexpr std::size_t kWidestGapCounted = 9;

struct BookNorms {
  // The gap most blocks of the body stand after: 1 in most books, 0 in a
  // book set with no blank lines (each line a block).
  std::size_t paragraphGap = 1;
  // How many blocks stand after a gap of each width, 1 to
  // kWidestGapCounted.
  std::array<std::uint32_t, kWidestGapCounted + 1> gaps{};
  // The indent most lines of text have, in columns.
  std::size_t textIndent = 0;
  // Where the lines of text end, in characters from the margin: nine in
  // ten end there or before. 0 when the body has no line of prose width.
  std::size_t textWidth = 0;
  // The length of a full line of text, in characters: half the lines of
  // prose width are longer.
  std::size_t lineLength = 0;

  // Whether a gap of `blanks` is wider than the paragraphs' by `more`.
  bool isWiderGap(std::size_t blanks, std::size_t more = 1) const {
    return blanks >= paragraphGap + more;
  }
  // How many blocks of the body stand after a gap this wide.
  std::size_t blocksAfterGap(std::size_t blanks) const {
    return gaps[blanks < kWidestGapCounted ? blanks : kWidestGapCounted];
  }
};

// The characters of `text`, as a reader counts them across the page: a
// UTF-8 character is one, however many bytes it takes; a tab takes the
// columns to the next multiple of eight.
std::size_t columnsOf(std::string_view text, BookEncoding encoding);

// Takes the body's lines one by one, in order, and gives their norms.
class NormsTally {
 public:
  NormsTally(BookEncoding encoding, std::size_t bodyLines);

  // A blank line.
  void blank() { ++blanks_; }
  // A line that is not blank: `line` as it stands, `text` the same
  // without its blanks.
  void line(std::string_view line, std::string_view text) {
    if (blanks_ > 0) countGap();
    seenLine_ = true;
    if (text.size() >= kProseBytes && ++sinceSample_ >= sampleEvery_) {
      sinceSample_ = 0;
      sample(line, text);
    }
  }

  // The norms, once every line is in; a book with few blank lines
  // (`blankPoor`) parts its paragraphs with none.
  BookNorms norms(bool blankPoor) const;

 private:
  // A line of text is at least this long; a line of prose as long again.
  static constexpr std::size_t kProseBytes = 40;
  static constexpr std::size_t kLongestCounted = 1023;
  static constexpr std::size_t kDeepestIndent = 63;

  void countGap();
  void sample(std::string_view line, std::string_view text);

  BookEncoding encoding_;
  std::size_t sampleEvery_;
  std::size_t sinceSample_ = 0;
  std::size_t blanks_ = 0;
  bool seenLine_ = false;
  std::size_t sampled_ = 0;
  BookNorms counted_;
  std::array<std::uint32_t, kDeepestIndent + 1> indents_{};
  std::array<std::uint32_t, kLongestCounted + 1> ends_{};
  std::array<std::uint32_t, kLongestCounted + 1> lengths_{};
};

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_BOOK_NORMS_H_
