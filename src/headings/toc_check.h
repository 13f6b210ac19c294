// The checks of a TOC against its book, whoever made the TOC (auto,
// leafmark with a user's own patterns, a hand edit): each reads the book's
// layout and the entries, and says in words a reader of the book
// understands where the TOC is in doubt. The doubts:
//   - coverage: a stretch of the body with no entry much longer than the
//     TOC's median section, or a large share of the body before the first
//     entry or after the last;
//   - look-alikes left out: lines set as the entries' lines are (the same
//     first or last word, indent, case and blank lines around) that no
//     entry takes;
//   - counts: a numbered run with holes, one that stops while much of the
//     body is still to come, one that starts again with no division above;
//   - few entries for the size of the body, and no numbered run;
//   - titles taken for some members of a numbered run and not for others;
//   - the same text twice with no division between.
// The checks read layout and counting, no word list of their own; their
// limits are kCheckLimits. A TOC is read at most one entry per line of the
// book (the first), so the work is bounded by the book's lines however
// many entries it holds. Book text in a reason is shown as
// escapeForTerminal shows it, so a reason holds no control byte, tab or
// line end. Nothing here prints.
#ifndef LEAFMARK_HEADINGS_TOC_CHECK_H_
#define LEAFMARK_HEADINGS_TOC_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "toc/toc_list.h"

namespace leafmark {

// The limits of the checks, each written once.
struct CheckLimits {
  // A stretch with no entry is in doubt past this many median sections,
  // once it is at least this long (about two pages) and holds this share
  // of the body: many a book has a chapter five times the median, few one
  // that is a fifth of the book too.
  double maxStretchInSections = 3.0;
  std::size_t minLongStretch = 4096;
  double minLongStretchShare = 0.2;
  // Before the first entry, or after the last, at most this share of the
  // body; after the last, only when that is also longer than this many
  // of the other sections (a book of three chapters ends with a third).
  double maxEndShare = 0.25;
  double minEndInSections = 2.0;
  // A layout shared by this many entries' lines at least is the layout of
  // headings: the lines so set that no entry takes are looked for, when
  // they are no longer than the layout's longest by this share.
  std::size_t minLayoutFamily = 3;
  double maxLookAlikeLength = 1.5;
  // A heading's block (its lines down to a blank one) holds this many
  // lines at most; a line of this many words at most is read by its last
  // word too ("Erstes Kapitel").
  std::size_t maxHeadingBlock = 3;
  std::size_t maxLastWordLine = 3;
  // A line within this many lines of an entry, and holding its text, is
  // the heading printed again or the title the entry took.
  std::size_t nearbyLines = 8;
  // A numbered run: this many entries of one label at least, this share
  // of whose steps go up by one (or start again at a division).
  std::size_t minRun = 3;
  double minRunShare = 0.6;
  // A step up by more than this is no hole but a jump (a year, a page).
  int maxHole = 5;
  // More than this many bytes of body per entry is few entries, for a TOC
  // with no numbered run.
  std::size_t maxMeanSection = 65536;
};
inline constexpr CheckLimits kCheckLimits{};

// The entries a check reads, handed in ascending by offset (as every TOC
// holds them): the first entry of each line of the book is kept, with its
// text, which must outlive the object.
class CheckedToc {
 public:
  explicit CheckedToc(const BookLines& lines) : lines_(lines) {}
  explicit CheckedToc(const BookLines& lines, const TocList& toc);

  void add(std::uint32_t offset, std::string_view text);

  struct Entry {
    std::uint32_t offset;
    std::uint32_t line;
    std::string_view text;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t total() const { return total_; }
  // Entries at or past the end of the book: how many, and the first.
  std::size_t pastEnd() const { return pastEnd_; }
  std::uint32_t firstPastEnd() const { return firstPastEnd_; }
  std::size_t firstPastEndNumber() const { return firstPastEndNumber_; }

 private:
  const BookLines& lines_;
  std::vector<Entry> entries_;
  std::size_t total_ = 0;
  std::size_t pastEnd_ = 0;
  std::uint32_t firstPastEnd_ = 0;
  std::size_t firstPastEndNumber_ = 0;  // counted from 1
};

// The doubts of `toc` against the book `lines` with the body `body`, each
// a reason without "check: " or a line end; none when the TOC looks whole.
std::vector<std::string> checkToc(const BookLines& lines, const BookBody& body,
                                  const CheckedToc& toc);
std::vector<std::string> checkToc(const BookLines& lines, const BookBody& body,
                                  const TocList& toc);

// The lines the reports end with: "check: " and the reason, each ended by
// LF; nothing when there is no doubt.
std::string formatDoubts(const std::vector<std::string>& doubts);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TOC_CHECK_H_
