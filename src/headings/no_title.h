// What stands below a heading in the place of its title and is none: an
// epigraph (a quotation in another script than the text, one that ends
// with its author's name, or one set as a quotation or a verse), a stage
// direction in brackets,
// a stage label ("SCENE", "Scene: a hall"), the persons on stage in a
// play ("Recha und die Vorigen."). The title finder (title_finder.h) asks
// these of the block it would take.
#ifndef LEAFMARK_HEADINGS_NO_TITLE_H_
#define LEAFMARK_HEADINGS_NO_TITLE_H_

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "headings/book_lines.h"
#include "headings/title_finder.h"

namespace leafmark {

// Whether the block [first, end) below a heading is an epigraph: in
// another script than the text below it, or a quotation (not in
// capitals) whose last line or block names its author ("— Pushkin",
// "-- Byron", or a name set in further where the quotation is set apart
// from the text by a wider gap than the paragraphs' or stands over a
// heading), or one that needs no name: set as sentences in quotation
// marks (an italic one's inside its italics), set in further than the
// text, or a verse of short lines.
bool isEpigraph(const TitleSetting& setting, std::size_t first,
                std::size_t end);

// Whether a block that opens with `firstLine` is a stage direction: in
// brackets ("(Scene: a hall in the castle.)"), or opening with a heading
// word with no number after it ("SCENE", "Scene: a hall").
bool isStageDirection(std::string_view firstLine, BookEncoding encoding);

// Whether the lines [first, end) name one of the play's speakers: the
// persons on stage in a scene.
bool namesSpeaker(const TitleSetting& setting, std::size_t first,
                  std::size_t end);

// The names of a play's speakers in the lines [first, end), folded: the
// last word of a line of one to three capitalised words and a full stop
// that heads a block and has the speech below it ("Nathan.", "LADY
// MACBETH."), or of one to three words in capitals that open a block with
// the speech run on after them ("HAMLET. To be", "CARMODY (quietly).
// Well"), said more than twice, in a book where such lines head a tenth
// of the blocks at least. None in a book that is no play.
std::set<std::string, std::less<>> speakerNames(const BookLines& lines,
                                                std::size_t first,
                                                std::size_t end);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_NO_TITLE_H_
