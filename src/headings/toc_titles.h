// The titles of a TOC that patterns made (suggest's, as they are or
// edited, run by leafmark), taken from the heading finder's own run on the
// book, so that the TOC of suggest's patterns, titled here, is the very TOC
// auto makes. Entry by entry, in the TOC's order:
//   - an entry on a line outside the body (front matter, a contents list,
//     the license) is left out and counted; or, when asked, kept and
//     titled as an entry the finder did not find;
//   - the first entry on a heading the finder found gets what auto gives
//     it, its title and its level. A text edited by hand (or made by
//     another pattern) keeps its edit, and takes the finder's title when
//     it wants one (needsTitle) and does not hold it already;
//   - an entry that suggest's own patterns give as it stands, on a line
//     the finder found no heading on or on a heading's line after its
//     first entry, is left out and counted, as auto leaves it out;
//   - any other entry (a line the user's own pattern or hand found) is
//     kept, with the title the book sets below it when it wants one
//     (addTitles' rule), and the level its heading word says (BOOK, PART),
//     or else a chapter's.
// Offsets never change.
#ifndef LEAFMARK_HEADINGS_TOC_TITLES_H_
#define LEAFMARK_HEADINGS_TOC_TITLES_H_

#include <cstddef>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "toc/toc_list.h"

namespace leafmark {

struct RetitledToc {
  std::vector<TitledEntry> entries;
  // What was left out: entries outside the body, on lines that are no
  // headings, after a heading's first entry.
  std::size_t outside = 0;
  std::size_t noHeading = 0;
  std::size_t repeated = 0;
};

// `toc` titled as above, with the finder's `suggestion` for the book of
// `lines`; with `keepOutside`, the entries outside the body stay.
RetitledToc retitleToc(const BookLines& lines, const Suggestion& suggestion,
                       const TocList& toc, bool keepOutside);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TOC_TITLES_H_
