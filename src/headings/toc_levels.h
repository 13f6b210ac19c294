// The levels of a TOC in a list the device shows flat: the three forms a
// TOC of titled entries (heading_finder.h) takes.
//
//   flat    each entry's text joined to its title and cut to an entry's
//           size, as auto has always made it;
//   indent  the same, two spaces in front a level below the top level the
//           TOC holds ("  CHAPTER I. THE PIER" under "BOOK I");
//   path    an entry whose text the TOC holds more than once has its
//           division's short form in front ("BOOK II / CHAPTER I"): the
//           label and number of the nearest entry above it of a higher
//           level, as the book prints them, without their title; of the
//           division above that too, as long as that tells repeated texts
//           apart. Texts that are already unique stay as they are.
//
// Every text is cut to an entry's size at a word (cutAtWordBoundary): an
// indent or a path costs a title its end, never its start. A path is
// joined by " \xC2\xB7 " (a middle dot) in a book that holds UTF-8 past
// ASCII, by " / " in any other, so a TOC keeps its book's bytes.
#ifndef LEAFMARK_HEADINGS_TOC_LEVELS_H_
#define LEAFMARK_HEADINGS_TOC_LEVELS_H_

#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "toc/toc_list.h"

namespace leafmark {

enum class LevelForm { kFlat, kIndent, kPath };

// The forms' names, as --levels takes them: "flat|indent|path".
extern const char kLevelFormNames[];

// The form named `name`; false for a name that is none.
bool parseLevelForm(std::string_view name, LevelForm* form);
const char* levelFormName(LevelForm form);

// The joiner of a path in the book of `lines`.
std::string_view pathJoiner(const BookLines& lines);

// The division's short form of a heading text: the words up to its
// number's end, as written ("Livre premier" of "Livre premier--La guerre
// entre quatre murs"), or the text itself when it reads as no numbered
// heading.
std::string shortFormOf(std::string_view heading, BookEncoding encoding);

// The texts of `entries` in `form`, in order.
std::vector<std::string> textsInForm(const std::vector<TitledEntry>& entries,
                                     LevelForm form, const BookLines& lines);

// The TOC of `entries` in `form`.
TocList tocInForm(const std::vector<TitledEntry>& entries, LevelForm form,
                  const BookLines& lines);

// Each entry's level, a digit each ("12221222"), as the library report
// gives them.
std::string levelDigits(const std::vector<TitledEntry>& entries);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TOC_LEVELS_H_
