// The levels of a book's headings as the book nests them: a family of
// numbered headings whose count starts again under each heading of a
// family of chapters (the stanzas of each chapter of a verse novel, the
// parts of each section of a treatise) lies a level below that family,
// whatever its heading word says elsewhere ("PART I." under "SECTION
// III."). Divisions (books, parts, volumes over chapters) keep the level
// their words or their place give them (heading_families.h, stage 7), as
// long as some heading lies below them: a division with none below it is
// the book's chapter ("Tratado Primero" in a book of treatises alone).
//
// The levels are the TOC's alone: the patterns and the headings found do
// not change with them.
#ifndef LEAFMARK_HEADINGS_HEADING_LEVELS_H_
#define LEAFMARK_HEADINGS_HEADING_LEVELS_H_

#include <vector>

#include "headings/heading_families.h"

namespace leafmark {

// Each family's level, in the order of `families`.
std::vector<int> nestedLevels(const CandidateLines& candidates,
                              const std::vector<Family>& families);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_LEVELS_H_
