// The look-alike check of toc_check.h: the lines of a book's body that
// are set as a TOC's entries' lines are, and that no entry takes. A line's
// setting is its first word (a number of one style counting as one word,
// "XII." as "IV."), or the last word of a line of a few words ("Erstes
// Kapitel"), with its indent (none, a paragraph's, set in), the blank
// lines above it (one, more), whether one is below it, and whether it is
// in capitals. A setting that kCheckLimits.minLayoutFamily entries' lines
// share is a layout of headings; a line of the body after the first entry
// in that setting, in a block no longer than a heading's and no longer
// than the layout's lines, is its look-alike, unless it is in a list or
// holds the text of an entry near it (the heading printed again, or the
// title an entry took). One pass over the body's lines; the words of a
// line are read only when its setting is one the entries use.
#ifndef LEAFMARK_HEADINGS_TOC_LOOK_ALIKES_H_
#define LEAFMARK_HEADINGS_TOC_LOOK_ALIKES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/toc_check.h"

namespace leafmark {

// The look-alikes of one layout: how many, and the first.
struct LookAlikes {
  std::size_t count = 0;
  std::size_t firstLine = 0;
};

// The look-alikes of each layout that has any, the first by line first.
// `entries` are the TOC's entries in the body, one per line, ascending.
std::vector<LookAlikes> findLookAlikes(
    const BookLines& lines, const BookBody& body,
    const std::vector<CheckedToc::Entry>& entries);

// An indent of up to this many blanks is a paragraph's; more is set in.
constexpr std::size_t kParagraphIndent = 3;
// A line's indent as a layout reads it: 0 none, 1 a paragraph's, 2 set in.
unsigned indentClass(std::size_t indent);

// The first word of a line (blanks trimmed) as a layout reads it, with
// the marks before it: "[#I" for "[IV]", "chapter" for "CHAPTER X".
std::string firstWordKey(std::string_view trimmed, BookEncoding encoding);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TOC_LOOK_ALIKES_H_
