// The title finder: gives a heading that holds only a heading word and a
// number ("CHAPTER I", "IV.") the title the book sets after it, on the next
// non-blank line ("CHAPTER I. THE TWO OATHS"). A title is short and
// followed by a blank line, and reads as a title, not as prose: capitals,
// capitalised words, or a short italic line. Offsets never change; texts
// are cut at the entry size without splitting a UTF-8 character.
#ifndef LEAFMARK_HEADINGS_TITLE_FINDER_H_
#define LEAFMARK_HEADINGS_TITLE_FINDER_H_

#include <string>
#include <string_view>

#include "headings/book_lines.h"
#include "toc/toc_list.h"

namespace leafmark {

// The entries of `toc`, titles added where the book gives one, leading
// blanks dropped.
TocList addTitles(const BookLines& lines, const TocList& toc);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TITLE_FINDER_H_
