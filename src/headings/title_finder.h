// The title finder: gives a heading that holds only a heading word and a
// number ("CHAPTER I", "IV.") the title the book sets after it, in the
// first block below it, past blank lines and notes ("[Illustration]"): a
// block of one to three lines ended by a blank line. A block of capitals,
// or an italic one ("_Of the reason why ..._"), reads as a title on its
// own; a line in mixed case ("The Sea-chest") only where the heading's
// family agrees, most of its headings having such a line below. A block
// that is itself a heading, a paragraph or a speaker's line is no title.
//
// Entries keep their offsets; a text longer than an entry holds is cut at
// its last word boundary when that keeps two thirds of it, else at the
// last whole character (UTF-8 characters in a UTF-8 book, bytes in an
// 8-bit one).
#ifndef LEAFMARK_HEADINGS_TITLE_FINDER_H_
#define LEAFMARK_HEADINGS_TITLE_FINDER_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "headings/book_lines.h"
#include "toc/toc_list.h"

namespace leafmark {

// How a block below a heading reads as its title.
enum class TitleStrength {
  kNone,    // no title
  kWeak,    // a short line in mixed case: a title where its family agrees
  kStrong,  // capitals, or italics
};

struct TitleBelow {
  TitleStrength strength = TitleStrength::kNone;
  std::string text;  // the block's lines joined by spaces, italics marks off
};

// Whether the line `line` is a heading (and so no title).
using IsHeadingLine = std::function<bool(std::size_t line)>;

// The title that the block below the heading at `heading` would give it.
TitleBelow titleBelow(const BookLines& lines, std::size_t heading,
                      const IsHeadingLine& isHeading);

// Whether the heading text `text` holds only a heading word and a number,
// or a number: whether it wants a title from below.
bool needsTitle(std::string_view text, BookEncoding encoding);

// `heading` with `title` after it ("CHAPTER I. THE TWO OATHS"), leading
// blanks (and a byte-order mark) dropped, not cut.
std::string joinTitle(std::string_view heading, std::string_view title);

// The same cut to an entry's size as above.
std::string titledEntry(std::string_view heading, std::string_view title,
                        BookEncoding encoding);

// `text` cut to at most `limit` bytes as above.
std::string cutAtWordBoundary(std::string_view text, std::size_t limit,
                              BookEncoding encoding);

// The title an entry of the text `text` at `offset` takes from below, on
// its own (for `titles`, entry by entry: strong titles and capitalised
// lines), or empty.
std::string titleBelowEntry(const BookLines& lines, std::uint32_t offset,
                            std::string_view text,
                            const IsHeadingLine& isHeading);

// The entries of `toc`, titles added where the book gives one (for
// `titles`, entry by entry: strong titles and capitalised lines), leading
// blanks dropped.
TocList addTitles(const BookLines& lines, const TocList& toc);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TITLE_FINDER_H_
