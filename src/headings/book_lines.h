// The lines of a book as the heading finder sees them, and the part of the
// book that is its body. Everything in src/headings/ reads a book through
// BookLines.
//
// A line ends at LF, at CR LF (or CR CR LF, a book converted twice) or at
// a CR alone, so that a book reads the same whatever its line ends; a
// UTF-8 byte-order mark before the first line is not part of it. Offsets
// are byte offsets into the book as stored, as in a TOC entry.
//
// The body is what a TOC should cover: the text between the "*** START
// OF" and "*** END OF" marker lines (or after the small print of older
// books, up to their "End of ... Project Gutenberg" line; or the whole
// book when it has neither), ending with a "THE END" line near its end if
// there is one, and without the lists it holds: a contents list at its
// front or back, a list of illustrations.
#ifndef LEAFMARK_HEADINGS_BOOK_LINES_H_
#define LEAFMARK_HEADINGS_BOOK_LINES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headings/words.h"
#include "toc/toc_scan.h"
#include "util/text.h"

namespace leafmark {

class BookLines {
 public:
  // Views `book`, which must outlive the object.
  explicit BookLines(std::string_view book);

  std::size_t size() const { return starts_.size(); }
  std::string_view book() const { return book_; }
  // The line's bytes, its line end left out.
  std::string_view text(std::size_t line) const;
  std::uint32_t start(std::size_t line) const { return starts_[line]; }
  bool isBlank(std::size_t line) const;
  // The line that holds `offset` (the last line for an offset past it).
  std::size_t lineAt(std::uint32_t offset) const;
  bool usesCrLf() const { return crlf_; }
  bool hasByteOrderMark() const { return bom_; }
  // Whether most lines end in a CR alone: "^" then holds on no line but
  // the first, since it needs an LF before it.
  bool endsLinesWithLoneCr() const { return loneCrs_ > lineFeeds_; }
  BookEncoding encoding() const { return encoding_; }
  // Where the book's LFs stand, for a scan, when every line ends at one:
  // then each line but the first starts right after an LF.
  std::optional<LineFeedIndex> lineFeedIndex() const;

 private:
  // Fills the lines for a book whose every CR stands before an LF, and
  // says whether it is one; else fills them with every CR a line end.
  bool splitAtLineFeeds(std::size_t first);
  void splitAtAnyLineEnd(std::size_t first);

  // Where the line's text ends: where its line end begins.
  std::size_t end(std::size_t line) const;

  std::string_view book_;
  // Only the starts are kept, so that a long book's lines take 4 bytes
  // each: a line's line end lies just before the next line's start.
  std::vector<std::uint32_t> starts_;
  std::uint32_t lastEnd_ = 0;  // the end of the last line
  std::size_t firstNonAscii_ = 0;
  bool crlf_ = false;
  bool bom_ = false;
  std::size_t loneCrs_ = 0;
  std::size_t lineFeeds_ = 0;
  BookEncoding encoding_ = BookEncoding::kUtf8;
};

// Spaces and tabs off both ends.
std::string_view trimBlanks(std::string_view text);

// The length of the run of dashes that opens `text`: hyphens, and the em
// and en dashes of UTF-8; 0 for none.
std::size_t dashesAt(std::string_view text);
// The number of spaces and tabs that open `text`.
std::size_t indentOf(std::string_view text);

// Lines [first, end).
struct LineRange {
  std::size_t first = 0;
  std::size_t end = 0;
  bool holds(std::size_t line) const { return line >= first && line < end; }
};

struct BookBody {
  std::size_t firstLine = 0;  // the body's lines are [firstLine, endLine)
  std::size_t endLine = 0;
  bool markers = false;  // the book has start and end marker lines
  // The contents list at the front, [contentsFirst, contentsEnd) inside
  // the body's lines, or an empty range; its entries, as normalised
  // titles.
  std::size_t contentsFirst = 0;
  std::size_t contentsEnd = 0;
  std::vector<std::string> contentsTitles;
  // Every list the body holds, the front contents list among them.
  std::vector<LineRange> lists;

  bool hasContents() const { return contentsEnd > contentsFirst; }
  bool inList(std::size_t line) const;
  // Whether a heading at `line` belongs to the TOC: inside the body and in
  // none of its lists.
  bool covers(std::size_t line) const {
    return line >= firstLine && line < endLine && !inList(line);
  }
};

BookBody findBody(const BookLines& lines);

// A heading or contents line made comparable: leading numbers ("IV.",
// "12"), trailing page numbers and dot leaders, punctuation and case gone,
// spaces squeezed, the words folded as `encoding` folds them (accents off
// the Latin letters). "  IV. Of Justice ...... 63" becomes "of justice";
// "LE PÈRE" and "Le Père" become one.
std::string normaliseTitle(std::string_view text, BookEncoding encoding);

// Whether `text` ends in a page number: "  63", "...... 112", "  vii".
bool endsWithPageNumber(std::string_view text);

// Whether the lines [first, end) are a paragraph of prose: at least three
// lines, most of them long, with small letters, not ending in page
// numbers and not opening with a number or a heading word, as a list's
// lines do; or lines each far longer than a line of a page, as a book
// that sets each paragraph on one line has them.
bool isProse(const BookLines& lines, std::size_t first, std::size_t end);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_BOOK_LINES_H_
