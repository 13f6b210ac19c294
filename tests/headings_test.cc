// The heading finder, the title finder and the pattern report, on small
// books written for these tests, one per heading style.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/heading_shape.h"
#include "headings/pattern_report.h"
#include "headings/title_finder.h"
#include "test_support.h"
#include "toc/pattern_file.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

using testing::autoToc;
using testing::crlf;
using testing::headingOffset;

// A paragraph of prose: long lines, which are never headings.
std::string prose(int lines) {
  // The literal brings its own LF, so a line count is all a caller gives. At over 70 characters,
  // the line is far too long to pass for a heading or a title.
  return testing::paragraphOf(
      "The wind kept on over the grey water and the men at the oars said "
      "nothing\n",
      lines);
}

// A chapter's worth of prose after a heading block.
std::string section(const std::string& heading) {
  // The heading comes without a line end. The two LFs added here end its line and leave one blank
  // line below it, which is why needles such as "The Pier\n\n" in the cases can match a heading
  // built by this function.
  return heading + "\n\n" + prose(4) + prose(3);
}

// The front matter is itself a trap: "Chapter 1" stands in mid-line before the START marker and
// must give no entry. The text ends in three LFs, so a block joined after it starts below two
// blank lines.
const char kFrontMatter[] =
    "The Project Gutenberg EBook of A Test Book\n\n"
    "This eBook is for the use of anyone anywhere at no cost and with almost\n"
    "no restrictions whatsoever. Chapter 1 of the rules is below here now.\n\n"
    "*** START OF THIS PROJECT GUTENBERG EBOOK A TEST BOOK ***\n\n\n";

// After the END marker come lines shaped just like headings, "CHAPTER I." and "Section 1." to
// "Section 3." among them. A finder that read past the marker would add them to the TOC, and each
// comparison of a whole TOC against its expected text would fail.
const char kLicense[] =
    "*** END OF THIS PROJECT GUTENBERG EBOOK A TEST BOOK ***\n\n"
    "CHAPTER I.\n\n"
    "Section 1.  General Terms of Use and Redistributing Project Gutenberg\n\n"
    "1.A.  By reading or using any part of this Project Gutenberg-tm work\n\n"
    "Section 2.\n\n"
    "Section 3.\n\n";

// Headings are listed in book order, because the searches for them share one position that starts
// at the body. A needle often carries its LFs, so that "CHAPTER I\n" cannot stop at "CHAPTER II",
// nor "The Pier\n\n" at a contents line that has a single LF. It also carries leading blanks where
// the line has them, since the offset is that of the line's start.
struct Heading {
  std::string line;   // the heading line as in the book, found by search
  std::string entry;  // the TOC entry it must give
};

// One book with the TOC it must give. The name serves the trace of a failed check. The book is
// written with LF ends so that the tests can turn it into CR LF or lone CR form. The default for
// the last member lets most cases leave it out of their braces, and searching for "" gives offset
// 0.
struct BookCase {
  std::string name;
  std::string book;  // LF line ends
  std::vector<Heading> headings;
  // Where the body starts, after a contents list that names the headings
  // too: they are searched for from its first place ("": the book's start).
  std::string bodyStart = "";
};

// No separator goes between the blocks: each must bring its own line ends. A block that lacks them
// would run into the next one and change how many blank lines part the two, which is often the
// very thing a case is about.
std::string join(const std::vector<std::string>& blocks) {
  std::string text;
  for (const std::string& block : blocks) text += block;
  return text;
}

// Three tests walk this whole list, so a new case has to hold for CR LF, LF and lone CR ends, and
// must yield at least one pattern. The byte-order mark test takes element 0 and expects three
// entries from it, so new cases belong after the first one.
std::vector<BookCase> bookCases() {
  std::vector<BookCase> cases;
  cases.push_back({"title on the same line",
                   join({kFrontMatter, section("CHAPTER 1. The Pier"),
                         section("CHAPTER 2. The Inn"),
                         section("CHAPTER 3. The Chapel"), kLicense}),
                   {{"CHAPTER 1. The Pier", "CHAPTER 1. The Pier"},
                    {"CHAPTER 2. The Inn", "CHAPTER 2. The Inn"},
                    {"CHAPTER 3. The Chapel", "CHAPTER 3. The Chapel"}}});
  // The title is looked for past blank lines and past a picture note in brackets: chapter II skips
  // "[Illustration: a ship]" to reach THE SEVEN WIVES. As these headings end without a full stop,
  // ". " joins the two, giving "CHAPTER I. THE TWO OATHS". Chapter IV has prose below it and stays
  // bare.
  cases.push_back(
      {"title on a later line",
       join({kFrontMatter, section("CHAPTER I\n\nTHE TWO OATHS"),
             section("CHAPTER II\n\n[Illustration: a ship]\n\nTHE SEVEN WIVES"),
             section("CHAPTER III\n\n\nThe Warning"), section("CHAPTER IV"),
             kLicense}),
       {{"CHAPTER I\n", "CHAPTER I. THE TWO OATHS"},
        {"CHAPTER II\n", "CHAPTER II. THE SEVEN WIVES"},
        {"CHAPTER III\n", "CHAPTER III. The Warning"},
        {"CHAPTER IV\n", "CHAPTER IV"}}});
  cases.push_back({"two levels",
                   join({kFrontMatter, "BOOK ONE\n\n", section("CHAPTER I."),
                         section("CHAPTER II."), "BOOK TWO\n\n",
                         section("CHAPTER III."), section("CHAPTER IV.")}),
                   {{"BOOK ONE", "BOOK ONE"},
                    {"CHAPTER I.", "CHAPTER I."},
                    {"CHAPTER II.", "CHAPTER II."},
                    {"BOOK TWO", "BOOK TWO"},
                    {"CHAPTER III.", "CHAPTER III."},
                    {"CHAPTER IV.", "CHAPTER IV."}}});
  {
    // Each volume opens with a stack: the volume, its first part, the
    // part's first chapter, and that chapter's first numbered section,
    // with no text between them; a stack is no list.
    std::string book = kFrontMatter;
    // The count runs on through the volumes, 2 volumes of 2 parts of 2 chapters, so it ends at 8
    // and each chapter line occurs once. The part lines do recur in the second volume, and are
    // told apart by the order of the search.
    int chapter = 0;
    for (const char* volume : {"VOLUME ONE", "VOLUME TWO"}) {
      book += std::string(volume) + "\n\n\n\n";
      for (const char* part : {"PART 1: THE SEA", "PART 2: THE LAND"}) {
        book += std::string(part) + "\n\n";
        for (int c = 0; c < 2; ++c) {
          ++chapter;
          book += "Chapter " + std::to_string(chapter) + ". The Pier\n\n";
          // Prose follows the numbered lines alone. "VOLUME ONE", "PART 1: THE SEA", "Chapter 1.
          // The Pier" and "1.1" thus stand one below the other with nothing but blank lines
          // between them, which looks much like a contents list.
          for (int s = 1; s <= 2; ++s) {
            book += std::to_string(chapter) + "." + std::to_string(s) + "\n\n" +
                    prose(4) + prose(3);
          }
        }
      }
    }
    // The same nest of loops as above, so that the headings come out in book order: 2 volumes, 4
    // parts and 8 chapters, 14 entries. The 16 numbered lines from "1.1" to "8.2" are left out, as
    // the TOC must not hold them.
    std::vector<Heading> headings;
    // The first nest left the count at 8. Without this reset the lines sought would start at
    // "Chapter 9" and not be in the book.
    chapter = 0;
    for (const char* volume : {"VOLUME ONE", "VOLUME TWO"}) {
      headings.push_back({volume, volume});
      for (const char* part : {"PART 1: THE SEA", "PART 2: THE LAND"}) {
        headings.push_back({part, part});
        for (int c = 0; c < 2; ++c) {
          const std::string line =
              "Chapter " + std::to_string(++chapter) + ". The Pier";
          headings.push_back({line, line});
        }
      }
    }
    cases.push_back(
        {"a stack of headings one in another at each volume's "
         "start, sections numbered below",
         book + kLicense, headings});
  }
  {
    // The title below each numbered heading opens with one common word:
    // the headings' titles, no family of their own.
    std::string book = kFrontMatter;
    // Five lines that all open with "OF THE" could pass for a recurring family of headings, much
    // like the "Vrusk" lines further down. What tells them apart is that each one stands below a
    // numbered heading.
    std::vector<Heading> headings;
    const char* const titles[] = {"OF THE SEA", "OF THE PIER", "OF THE INN",
                                  "OF THE CHAPEL", "OF THE FERRY"};
    const char* const numbers[] = {"I", "II", "III", "IV", "V"};
    for (int i = 0; i < 5; ++i) {
      const std::string heading = std::string("ESSAY ") + numbers[i] + ".";
      book +=
          "\n" + heading + "\n\n" + titles[i] + "\n\n\n" + prose(4) + prose(3);
      // The heading already ends in a full stop, so a single space joins the title: "ESSAY I." and
      // "OF THE SEA" give "ESSAY I. OF THE SEA". A line without the stop gets ". " instead.
      headings.push_back({heading + "\n", heading + " " + titles[i]});
    }
    cases.push_back(
        {"titles opening with one common word below numbered "
         "headings",
         book + kLicense, headings});
  }
  // The three bytes are the UTF-8 em dash, with no blank on either side of it. Number and title
  // are one line here, so the entry is that line as it stands. The book has no START or END marker
  // either, so the body has to be found without them.
  cases.push_back(
      {"bare numerals with a dash against the title",
       join({section("I.\xE2\x80\x94THE PIER"),
             section("II.\xE2\x80\x94THE INN"),
             section("III.\xE2\x80\x94THE CHAPEL")}),
       {{"I.\xE2\x80\x94THE PIER", "I.\xE2\x80\x94THE PIER"},
        {"II.\xE2\x80\x94THE INN", "II.\xE2\x80\x94THE INN"},
        {"III.\xE2\x80\x94THE CHAPEL", "III.\xE2\x80\x94THE CHAPEL"}}});
  // The needles keep the 20 blanks because an entry's offset is that of the line's start, not of
  // the first letter, while the entry's text drops them.
  cases.push_back({"bare numerals, centred",
                   join({section("                    I."),
                         section("                    II."),
                         section("                    III.")}),
                   {{"                    I.", "I."},
                    {"                    II.", "II."},
                    {"                    III.", "III."}}});
  // Headings with a number and headings with none belong to one TOC: PREFACE and EPILOGUE stand
  // outside the run of chapters and must still be found, in their places before and after it.
  cases.push_back(
      {"spelled-out numbers and named headings",
       join({section("PREFACE"), section("Chapter One: Arrival"),
             section("Chapter Two: The Letter"),
             section("Chapter Three: Departure"), section("EPILOGUE")}),
       {{"PREFACE", "PREFACE"},
        {"Chapter One", "Chapter One: Arrival"},
        {"Chapter Two", "Chapter Two: The Letter"},
        {"Chapter Three", "Chapter Three: Departure"},
        {"EPILOGUE", "EPILOGUE"}}});
  // There is no heading word, number or contents list to go by here. Capitals on a short line
  // between blank lines are all that marks these headings.
  cases.push_back({"all-capital titles",
                   join({kFrontMatter, section("HISTORY OF THE PEAR"),
                         section("SITUATION AND SOIL"),
                         section("PLANTING AND STAKING"), kLicense}),
                   {{"HISTORY OF THE PEAR", "HISTORY OF THE PEAR"},
                    {"SITUATION AND SOIL", "SITUATION AND SOIL"},
                    {"PLANTING AND STAKING", "PLANTING AND STAKING"}}});
  // The needles end in two LFs right after the title, while a contents line has blanks and a page
  // number there, so they cannot hit the list. The search also starts at the four LFs before the
  // body's first heading. A finder that took the list for headings would give six entries in place
  // of three.
  cases.push_back(
      {"front contents list",
       join({kFrontMatter, "CONTENTS\n\n", "CHAPTER I. The Pier        1\n\n",
             "CHAPTER II. The Inn         9\n\n",
             "CHAPTER III. The Chapel    20\n\n\n\n",
             section("CHAPTER I. The Pier"), section("CHAPTER II. The Inn"),
             section("CHAPTER III. The Chapel"), kLicense}),
       {{"CHAPTER I. The Pier\n\n", "CHAPTER I. The Pier"},
        {"CHAPTER II. The Inn\n\n", "CHAPTER II. The Inn"},
        {"CHAPTER III. The Chapel\n\n", "CHAPTER III. The Chapel"}},
       "\n\n\n\nCHAPTER I. The Pier"});
  // The headings are in mixed case with no number or heading word, so the contents list is the
  // clue that these short lines are headings. The list's own lines must still give no entries.
  cases.push_back(
      {"contents list of titles without numbers",
       join({"CONTENTS\n\n", "The Pier\nThe Inn\nThe Chapel\n\n\n\n",
             section("The Pier"), section("The Inn"), section("The Chapel")}),
       {{"The Pier\n\n", "The Pier"},
        {"The Inn\n\n", "The Inn"},
        {"The Chapel\n\n", "The Chapel"}},
       "\n\n\n\nThe Pier"});
  // A title that wraps is joined with one space: the two lines below II become "WHERE THE ROAD
  // TURNS NORTH AND THE RIVER WEST". The numeral has no stop of its own, so ". " comes before the
  // title.
  cases.push_back(
      {"bare numbers with their title in capitals below",
       join({kFrontMatter, section("I\n\nTHE WIDOW AT THE MILL"),
             section("II\n\nWHERE THE ROAD TURNS NORTH\nAND THE RIVER WEST"),
             section("III\n\nTHE LAST FERRY"), kLicense}),
       {{"I\n", "I. THE WIDOW AT THE MILL"},
        {"II\n", "II. WHERE THE ROAD TURNS NORTH AND THE RIVER WEST"},
        {"III\n", "III. THE LAST FERRY"}}});
  // Words of no language the finder knows: the family is found by its
  // shape alone.
  cases.push_back(
      {"one recurring word that no table holds",
       join({kFrontMatter, section("Vrusk ondala"), section("Vrusk tremi"),
             section("Vrusk pasko"), section("Vrusk oleni"),
             section("Vrusk imbra"), kLicense}),
       {{"Vrusk ondala", "Vrusk ondala"},
        {"Vrusk tremi", "Vrusk tremi"},
        {"Vrusk pasko", "Vrusk pasko"},
        {"Vrusk oleni", "Vrusk oleni"},
        {"Vrusk imbra", "Vrusk imbra"}}});
  // Little repeats in this family: the first word changes from "Ob" to "Ek" and back, the last
  // from "Telm" to "Quarn", and the numbers go 3, 9, 12, 20, 2, 5, so they do not form a rising
  // count. A rule that asks for one fixed word or for numbers in sequence would lose some of the
  // six.
  cases.push_back(
      {"dated letters, two words before the date",
       join({kFrontMatter, section("Ob 3. Telm"), section("Ob 9. Telm"),
             section("Ek 12. Telm"), section("Ob 20. Telm"),
             section("Ob 2. Quarn"), section("Ob 5. Quarn"), kLicense}),
       {{"Ob 3. Telm", "Ob 3. Telm"},
        {"Ob 9. Telm", "Ob 9. Telm"},
        {"Ek 12. Telm", "Ek 12. Telm"},
        {"Ob 20. Telm", "Ob 20. Telm"},
        {"Ob 2. Quarn", "Ob 2. Quarn"},
        {"Ob 5. Quarn", "Ob 5. Quarn"}}});
  // The paragraphs open with "The first day" and "The second day", ordinal words at the start of a
  // line and right after a blank one. They are running text over several lines, and the three
  // chapters must remain the whole TOC.
  cases.push_back(
      {"sentences that open with a number are no headings",
       join(
           {kFrontMatter, section("CHAPTER I."),
            "The first day she went down to the water and sat there until\n"
            "the light went and the boats came in one by one, and then\n"
            "she walked home by the long road past the chapel and the inn.\n\n",
            section("CHAPTER II."),
            "The second day, when the rain had stopped, she went again and\n"
            "sat on the same stone by the pier, and no one came to her.\n\n",
            section("CHAPTER III."), kLicense}),
       {{"CHAPTER I.", "CHAPTER I."},
        {"CHAPTER II.", "CHAPTER II."},
        {"CHAPTER III.", "CHAPTER III."}}});
  // The picture notes repeat the heading text inside brackets, and the needles end in an LF so
  // that they match the line that opens with it. The list from "Vol. I." to "Vol. IV." stands
  // before the END marker, so cutting off the license does not remove it: the finder has to reject
  // a numbered run that has no text between its lines.
  cases.push_back(
      {"notes on pictures and the series list at the back",
       join({kFrontMatter, "CHAPTER I.\n\n[Illustration: CHAPTER I.]\n\n",
             prose(4), prose(3),
             "CHAPTER II.\n\n[Illustration: CHAPTER II.]\n\n", prose(4),
             prose(3), section("CHAPTER III."),
             "THE SAME PRESS\n\nVol. I.--THE PIER. By A. WRITER.\n\n"
             "Vol. II.--THE INN. By A. WRITER.\n\n"
             "Vol. III.--THE CHAPEL. By A. WRITER.\n\n"
             "Vol. IV.--THE FERRY. By A. WRITER.\n\n",
             kLicense}),
       {{"CHAPTER I.\n", "CHAPTER I."},
        {"CHAPTER II.\n", "CHAPTER II."},
        {"CHAPTER III.", "CHAPTER III."}}});
  // The book's title is printed twice, once on the title page and once right above the first
  // heading, and gives no entry either time. The search start holds the title together with THE
  // SOIL, which fits the second printing alone, as "BY A. GROWER" follows the first.
  cases.push_back(
      {"title page, contents and a book title above the first heading",
       join({kFrontMatter, "THE ORCHARD BOOK\n\nBY A. GROWER\n\n\n\n",
             "CONTENTS\n\n  THE SOIL       1\n  THE TREES      4\n"
             "  THE FRUIT      9\n\n\n\n",
             "THE ORCHARD BOOK\n\n", section("THE SOIL"), section("THE TREES"),
             section("THE FRUIT"), kLicense}),
       {{"THE SOIL\n\n", "THE SOIL"},
        {"THE TREES\n\n", "THE TREES"},
        {"THE FRUIT\n\n", "THE FRUIT"}},
       "THE ORCHARD BOOK\n\nTHE SOIL"});
  {
    // A play: its list of scenes runs into the text with no prose, and
    // the speakers' names are capitals that recur.
    std::string play =
        "Contents\n\nTHE PROLOGUE\nACT I\nScene I. A quay.\n"
        "Scene II. A hall.\nACT II\nScene I. A garden.\n\n"
        "PERSONS OF THE PLAY\n\nBRANT, a sailor.\nOLEN, his "
        "friend.\n\n\n\nTHE PROLOGUE\n\n";
    // Each round adds one speech for BRANT and one for OLEN, and the play uses the six rounds four
    // times, so both names stand 24 times as a short line in capitals after a blank one. They are
    // far more frequent than the real headings, of which there are six.
    std::string speech;
    for (int i = 0; i < 6; ++i) {
      speech +=
          "BRANT.\nThe tide is in and the boats are out,\n"
          "And none of them will come back tonight.\n\n"
          "OLEN.\nThen we shall wait upon the quay\n"
          "Until the lamps go out.\n\n";
    }
    // The list writes "Scene I." and the body "SCENE I.", so the two must be matched without
    // regard to case. Scene numbers start again in ACT II, and the title tells the two first
    // scenes apart in the search.
    play += speech + "\n\nACT I\n\nSCENE I. A quay.\n\n" + speech +
            "\n\nSCENE II. A hall.\n\n" + speech +
            "\n\nACT II\n\nSCENE I. A garden.\n\n" + speech;
    cases.push_back({"play with a list of scenes and speakers",
                     play,
                     {{"THE PROLOGUE\n\nBRANT", "THE PROLOGUE"},
                      {"ACT I\n\n", "ACT I"},
                      {"SCENE I. A quay.", "SCENE I. A quay."},
                      {"SCENE II. A hall.", "SCENE II. A hall."},
                      {"ACT II\n\n", "ACT II"},
                      {"SCENE I. A garden.", "SCENE I. A garden."}}});
  }
  // "1. HOW HE WENT TO TOWN" and "2. HOW HE CAME HOME" divide one story and must not appear beside
  // the four story titles, though they too are in capitals and have prose below them.
  cases.push_back(
      {"stories in capitals, one of them in numbered parts",
       join({kFrontMatter, "\n\n\nTHE GREY MARE\n\n\n", prose(4), prose(3),
             "\n\n\nTHE MILLER'S SON\n\n\n1. HOW HE WENT TO TOWN\n\n", prose(4),
             "2. HOW HE CAME HOME\n\n", prose(4),
             "\n\n\nTHE WREN AND THE BEAR\n\n\n", prose(4), prose(3),
             "\n\n\nTHE OLD DOG\n\n\n", prose(4), prose(3), kLicense}),
       {{"THE GREY MARE", "THE GREY MARE"},
        {"THE MILLER'S SON", "THE MILLER'S SON"},
        {"THE WREN AND THE BEAR", "THE WREN AND THE BEAR"},
        {"THE OLD DOG", "THE OLD DOG"}}});
  // The indented postscript opens with a capitalised word and a dash, and stands off from the text
  // like a heading, yet it is a paragraph. The quotes around a title are part of it and stay in
  // the entry: 3. "Pieces of Gold".
  cases.push_back(
      {"bare numbers with mixed-case titles, one in quotes, and a postscript",
       join({kFrontMatter, section("1\n\nThe Old Captain"),
             "2\n\nThe Blind Man\n\n", prose(4),
             "     Postscript--I did not tell you that the cook, who is\n"
             "     to follow us by the end of the month, has found a\n"
             "     mate for the ship, a quiet man, which I regret, but\n"
             "     in all other ways a treasure, and a fine hand at\n"
             "     the wheel.\n\n",
             prose(3), section("3\n\n\"Pieces of Gold\""),
             section("4\n\nThe Sea Chest"), kLicense}),
       {{"1\n", "1. The Old Captain"},
        {"2\n", "2. The Blind Man"},
        {"3\n", "3. \"Pieces of Gold\""},
        {"4\n", "4. The Sea Chest"}}});
  // Much in this book looks like a title and is none: the running title above both first chapters,
  // the note in brackets, TOM’S STORY. after a title already taken, and END OF VOL. I. Chapter
  // numbers start again in the second volume, so the needles add the start of what follows. The
  // literal is split before ARE because A is a hex digit and would otherwise be read as part of
  // the \x9C escape.
  cases.push_back(
      {"a running title over each volume's first chapter",
       join({kFrontMatter, "THE CAT BOOK.\n\n\n\n",
             section("CHAPTER I.\n\n[_See the note._]\n\n\xE2\x80\x9C"
                     "ARE CATS "
                     "WISE?\xE2\x80\x9D"),
             "CHAPTER II.\n\nTHE SHIP\xE2\x80\x99S CAT.\n\n\nTOM\xE2\x80\x99S "
             "STORY.\n\n",
             prose(4), prose(3), "END OF VOL. I.\n\n\n\nTHE CAT BOOK.\n\n\n\n",
             section("CHAPTER I.\n\nTHE OLD CATS."),
             section("CHAPTER II.\n\nTHE NEW CATS."), kLicense}),
       {{"CHAPTER I.\n\n[",
         "CHAPTER I. \xE2\x80\x9C"
         "ARE CATS WISE?\xE2\x80\x9D"},
        {"CHAPTER II.\n\nTHE SHIP", "CHAPTER II. THE SHIP\xE2\x80\x99S CAT."},
        {"CHAPTER I.\n\nTHE OLD", "CHAPTER I. THE OLD CATS."},
        {"CHAPTER II.\n\nTHE NEW", "CHAPTER II. THE NEW CATS."}}});
  {
    // The contents list parts its books with two blank lines; the first
    // book's heading comes again after a wider gap.
    std::string list =
        "TABLE DES MATI\xC3\x88RES\n\n\nLivre premier--La mer\n\n"
        "Chapitre I Le port\nChapitre II Le phare\n\n\n"
        "Livre deuxi\xC3\xA8me--La terre\n\nChapitre I Le champ\n"
        "Chapitre II Le bois\n\n\n\n\n";
    // The first title wraps and is too long, so it is cut at a word: up to "la" the entry has 62
    // bytes, and the next word would bring it to 69, over the limit of 63. The accented letters
    // count as two bytes each. In the list, three LFs stand before the first "Livre premier", so
    // the search start with its four LFs finds the body's. The literal is split before "che"
    // because c is a hex digit.
    cases.push_back(
        {"books and chapters with wrapped titles after a contents list",
         join({kFrontMatter, list, "Livre premier--La mer\n\n\n\n",
               section("Chapitre I\n\nLe port o\xC3\xB9 les bateaux rentrent "
                       "le soir\napr\xC3\xA8s la p\xC3\xAA"
                       "che de 1832"),
               section("Chapitre II\n\nLe phare"),
               "Livre deuxi\xC3\xA8me--La terre\n\n\n\n",
               section("Chapitre I\n\nLe champ"),
               section("Chapitre II\n\nLe bois"), kLicense}),
         {{"Livre premier--La mer\n\n\n\n", "Livre premier--La mer"},
          {"Chapitre I\n\nLe port",
           "Chapitre I. Le port o\xC3\xB9 les bateaux rentrent le soir "
           "apr\xC3\xA8s la"},
          {"Chapitre II\n\nLe phare", "Chapitre II. Le phare"},
          {"Livre deuxi\xC3\xA8me--La terre\n\n\n\n",
           "Livre deuxi\xC3\xA8me--La terre"},
          {"Chapitre I\n\nLe champ", "Chapitre I. Le champ"},
          {"Chapitre II\n\nLe bois", "Chapitre II. Le bois"}},
         "\n\n\n\nLivre premier"});
  }
  // PREFACE stands before the contents list and is not named in it, so the finder can neither drop
  // all that comes before the list nor ask that each heading be listed. The note at the front,
  // also in capitals, gives no entry.
  cases.push_back(
      {"a preface and a short note before the list of chapters",
       join({kFrontMatter,
             "PREPARER'S NOTE\n\n   The text follows an old copy\n   of "
             "the book.\n\n\n",
             "PREFACE\n\n", prose(4), prose(3),
             "CONTENTS\n\nCHAPTER I. The Pier\nCHAPTER II. The Inn\n"
             "CHAPTER III. The Chapel\n\n\n\n",
             section("CHAPTER I. The Pier"), section("CHAPTER II. The Inn"),
             section("CHAPTER III. The Chapel"), kLicense}),
       {{"PREFACE", "PREFACE"},
        {"CHAPTER I. The Pier\n\n", "CHAPTER I. The Pier"},
        {"CHAPTER II. The Inn\n\n", "CHAPTER II. The Inn"},
        {"CHAPTER III. The Chapel\n\n", "CHAPTER III. The Chapel"}}});
  // The numerals go I, II, III and then I, II, III again, so a repeated number is no sign that a
  // line is a copy. The titles on the same line make each needle unique.
  cases.push_back(
      {"bare numerals with titles, starting again under each book",
       join({kFrontMatter, "BOOK THE FIRST\n\n\n", section("I. The Quay"),
             section("II. The Coach"), section("III. The Shadows"),
             "BOOK THE SECOND\n\n\n", section("I. Years Later"),
             section("II. A Sight"), section("III. A Let-down"), kLicense}),
       {{"BOOK THE FIRST", "BOOK THE FIRST"},
        {"I. The Quay", "I. The Quay"},
        {"II. The Coach", "II. The Coach"},
        {"III. The Shadows", "III. The Shadows"},
        {"BOOK THE SECOND", "BOOK THE SECOND"},
        {"I. Years Later", "I. Years Later"},
        {"II. A Sight", "II. A Sight"},
        {"III. A Let-down", "III. A Let-down"}}});
  // There is no blank line between the heading and its title here. The result has the same form as
  // for a title further down: "CHAPTER ONE. PLAYING AT SHIPS".
  cases.push_back({"the title on the very next line",
                   join({kFrontMatter, section("CHAPTER ONE\nPLAYING AT SHIPS"),
                         section("CHAPTER TWO\nA WET WINTER"),
                         section("CHAPTER THREE\nTHE NEW BOY"), kLicense}),
                   {{"CHAPTER ONE", "CHAPTER ONE. PLAYING AT SHIPS"},
                    {"CHAPTER TWO", "CHAPTER TWO. A WET WINTER"},
                    {"CHAPTER THREE", "CHAPTER THREE. THE NEW BOY"}}});
  // The word ADVENTURE is dropped after III while the count goes on with IV, so the second half is
  // found as a continuation of the first. Each entry keeps the form of its own line.
  cases.push_back(
      {"one sequence in two styles",
       join({kFrontMatter, section("ADVENTURE I. THE PIER"),
             section("ADVENTURE II. THE INN"),
             section("ADVENTURE III. THE CHAPEL"), section("IV. THE FERRY"),
             section("V. THE MILL"), section("VI. THE BRIDGE"), kLicense}),
       {{"ADVENTURE I.", "ADVENTURE I. THE PIER"},
        {"ADVENTURE II.", "ADVENTURE II. THE INN"},
        {"ADVENTURE III.", "ADVENTURE III. THE CHAPEL"},
        {"IV. THE FERRY", "IV. THE FERRY"},
        {"V. THE MILL", "V. THE MILL"},
        {"VI. THE BRIDGE", "VI. THE BRIDGE"}}});
  // Short quoted lines between blank lines have the outline of a heading and must be passed over,
  // in straight and in curly quotes alike. CHAPTER THE LAST has the heading word without a number,
  // and the epilogues have their ordinal in front of the word. All three are entries.
  cases.push_back(
      {"dialogue set off by blank lines, named last chapter and epilogues",
       join({kFrontMatter, section("CHAPTER I."), "\"Tom!\"\n\n", prose(3),
             "\xE2\x80\x9CMuff Parker!\xE2\x80\x9D\n\n", prose(3),
             section("CHAPTER II."), "\"Tom!\"\n\n", prose(3),
             section("CHAPTER THE LAST"), section("FIRST EPILOGUE: 1813 - 20"),
             section("SECOND EPILOGUE"), kLicense}),
       {{"CHAPTER I.", "CHAPTER I."},
        {"CHAPTER II.", "CHAPTER II."},
        {"CHAPTER THE LAST", "CHAPTER THE LAST"},
        {"FIRST EPILOGUE", "FIRST EPILOGUE: 1813 - 20"},
        {"SECOND EPILOGUE", "SECOND EPILOGUE"}}});
  {
    // Twenty numbered notes, "1. On the word at page 3" up to "20. On the word at page 60", make
    // the longest run of numbers in the book. The heading NOTES is an entry and the notes below it
    // are not.
    std::string notes = "NOTES\n\n";
    for (int i = 1; i <= 20; ++i) {
      notes += std::to_string(i) + ". On the word at page " +
               std::to_string(i * 3) + ", which the old copy gives.\n\n";
    }
    // Here the numbers 1 to 6 stand alone on their lines, just as real chapter numbers do in other
    // cases. What follows is verse rather than a title, and the run starts again in each canto, 18
    // numbers in all.
    std::string stanzas;
    for (int i = 1; i <= 6; ++i) {
      stanzas += std::to_string(i) +
                 "\n\nA line of the song goes on and on\nA line of the song "
                 "goes on and on\nA line of the song goes on and on\n\n";
    }
    cases.push_back(
        {"numbered stanzas in each canto and numbered notes at the end",
         join({kFrontMatter, "CANTO FIRST.\n\n", stanzas, "CANTO SECOND.\n\n",
               stanzas, "CANTO THIRD.\n\n", stanzas, notes, kLicense}),
         {{"CANTO FIRST.", "CANTO FIRST."},
          {"CANTO SECOND.", "CANTO SECOND."},
          {"CANTO THIRD.", "CANTO THIRD."},
          {"NOTES", "NOTES"}}});
  }
  {
    // Eight numbered sentences stand below each of three numbered headings. A verse line opens
    // like "I. LAYING PLANS", with a number, a stop and text, but it is a long sentence, so a rule
    // built on the number alone would add 24 false entries.
    std::string verses;
    for (int i = 1; i <= 8; ++i) {
      verses += std::to_string(i) +
                ".  The old master said: the art of the sail is of vital "
                "worth to the crew.\n\n";
    }
    cases.push_back({"numbered sentences under numbered headings",
                     join({kFrontMatter, "I. LAYING PLANS\n\n", verses,
                           "II. WAGING WAR\n\n", verses, "III. THE ATTACK\n\n",
                           verses, kLicense}),
                     {{"I. LAYING PLANS", "I. LAYING PLANS"},
                      {"II. WAGING WAR", "II. WAGING WAR"},
                      {"III. THE ATTACK", "III. THE ATTACK"}}});
  }
  // Both printings of CHAPTER II. match, but the TOC must hold it once, at the first printing. The
  // search for CHAPTER III. then passes over the second one.
  cases.push_back(
      {"a heading printed twice around an epigraph",
       join({kFrontMatter, section("CHAPTER I."),
             "CHAPTER II.\n\n    _Who goes there? said the watch._\n\n",
             section("CHAPTER II."), section("CHAPTER III."), kLicense}),
       {{"CHAPTER I.", "CHAPTER I."},
        {"CHAPTER II.", "CHAPTER II."},
        {"CHAPTER III.", "CHAPTER III."}}});
  {
    // Six blocks headed NOTE A. to NOTE F. follow under ADDENDA. The std::string around "NOTE " is
    // needed: a char added to a bare literal would move the pointer instead of appending the
    // letter.
    std::string notes = "ADDENDA.\n\n\n";
    for (char mark = 'A'; mark <= 'F'; ++mark) {
      notes += std::string("NOTE ") + mark + ".\n\n" + prose(3);
    }
    // A line of digits may be a title when it stands below a heading: "1887" gives "CHAPTER I.
    // 1887" and no heading of its own. APPENDIX goes the other way: the capitals below it are not
    // joined to it but form a second entry. The lettered notes give none.
    cases.push_back(
        {"a year as a title, an appendix with a subtitle, lettered notes",
         join({kFrontMatter, section("CHAPTER I.\n\n1887"),
               section("CHAPTER II.\n\nTHE FAIR"),
               section("CHAPTER III.\n\nTHE ROAD HOME"),
               "APPENDIX\n\n\nON THE GRAFTING OF TREES\n\n", prose(4), prose(3),
               notes, kLicense}),
         {{"CHAPTER I.", "CHAPTER I. 1887"},
          {"CHAPTER II.", "CHAPTER II. THE FAIR"},
          {"CHAPTER III.", "CHAPTER III. THE ROAD HOME"},
          {"APPENDIX", "APPENDIX"},
          {"ON THE GRAFTING", "ON THE GRAFTING OF TREES"},
          {"ADDENDA.", "ADDENDA."}}});
  }
  // The heading over the footnotes gives no entry, even though it is in capitals and set off like
  // the others: what follows it are paragraphs that open with [1] and [2]. The TOC ends with the
  // third chapter.
  cases.push_back(
      {"a section of footnotes after the last chapter",
       join({kFrontMatter, section("HOOFDWERK I\n\nDE HAVEN"),
             section("HOOFDWERK II\n\nDE HERBERG"),
             section("HOOFDWERK III\n\nDE KAPEL"),
             "OPMERKINGEN.\n\n[1] The name the sailors gave the old pier, "
             "which the town\nkept long after it had fallen.\n\n[2] The inn "
             "stood by the water until the great flood of that\nyear took it "
             "and the chapel with it.\n\n",
             kLicense}),
       {{"HOOFDWERK I\n", "HOOFDWERK I. DE HAVEN"},
        {"HOOFDWERK II\n", "HOOFDWERK II. DE HERBERG"},
        {"HOOFDWERK III", "HOOFDWERK III. DE KAPEL"}}});
  // The place and date stand just where a title would, but are the letter's first line. The
  // entries must stay "LETTER I." and so on, with nothing joined to them.
  cases.push_back(
      {"letters whose first line is the place and the date",
       join({kFrontMatter, section("LETTER I.\n\nHarbour Town, May 4th, 17--."),
             section("LETTER II.\n\nHarbour Town, May 9th, 17--."),
             section("LETTER III.\n\nOn board, June 2nd, 17--."), kLicense}),
       {{"LETTER I.", "LETTER I."},
        {"LETTER II.", "LETTER II."},
        {"LETTER III.", "LETTER III."}}});
  // Once a contents list names the titles, capitals alone no longer make a heading: SONG OF THE
  // OARS gets no entry. The indented line below The Pier is neither an entry nor added to one, so
  // the entry keeps the title as listed.
  cases.push_back(
      {"listed titles with subtitles, and capitals the contents do not name",
       join({"Contents\n\n\nThe Pier\nThe Inn\nThe Chapel\n\n\n\n",
             "The Pier\n\n    WHICH THE OLD MEN BUILT\n\n", prose(4), prose(3),
             "The Inn\n\n", prose(4), "    SONG OF THE OARS\n\n",
             "  Pull, and the water parts before us,\n"
             "  Pull, and the shore goes by.\n\n",
             prose(3), "The Chapel\n\n", prose(4), prose(3)}),
       {{"The Pier\n\n ", "The Pier"},
        {"The Inn\n\n", "The Inn"},
        {"The Chapel\n\n", "The Chapel"}},
       "\n\n\n\nThe Pier"});
  // The list has RECIPES alone, and the heading in the body goes on with a note in brackets that
  // wraps. The two must still be matched. The entry holds the heading's first line, without
  // "shortened)" from the second.
  cases.push_back(
      {"a listed title with a note in brackets after it",
       join(
           {kFrontMatter,
            "CONTENTS\n\n  THE SOIL       1\n  THE TREES      4\n"
            "  RECIPES        9\n\n\n\n",
            section("THE SOIL"), section("THE TREES"),
            section("RECIPES (from the old kitchen book, a little\nshortened)"),
            kLicense}),
       {{"THE SOIL\n\n", "THE SOIL"},
        {"THE TREES\n\n", "THE TREES"},
        {"RECIPES (", "RECIPES (from the old kitchen book, a little"}}});
  // \xFC is "ü" in Latin-1, and such a byte before an "n" is not valid UTF-8, so this book has to
  // be read as 8-bit text. The ordinals go first, second, third, fifth, so the family must also
  // survive a gap in its count.
  cases.push_back({"ordinal words before the heading word, 8-bit",
                   join({kFrontMatter, section("Erstes Kapitel"),
                         section("Zweites Kapitel"), section("Drittes Kapitel"),
                         section("F\xFCnftes Kapitel"), kLicense}),
                   {{"Erstes Kapitel", "Erstes Kapitel"},
                    {"Zweites Kapitel", "Zweites Kapitel"},
                    {"Drittes Kapitel", "Drittes Kapitel"},
                    {"F\xFCnftes Kapitel", "F\xFCnftes Kapitel"}}});
  // The first number is a word and the later ones are numerals, and they must count as one run
  // from 1 to 3. \xC3\x88 is the UTF-8 "È" and passes into the entry unchanged.
  cases.push_back(
      {"another language's heading word with a spelled-out first",
       join({kFrontMatter, section("CHAPITRE PREMIER\n\nLA MAISON"),
             section("CHAPITRE II\n\nLE JARDIN"),
             section("CHAPITRE III\n\nLA RIVI\xC3\x88RE"), kLicense}),
       {{"CHAPITRE PREMIER", "CHAPITRE PREMIER. LA MAISON"},
        {"CHAPITRE II\n", "CHAPITRE II. LE JARDIN"},
        {"CHAPITRE III", "CHAPITRE III. LA RIVI\xC3\x88RE"}}});
  cases.push_back(
      {"numbers after a prefix, starting again under each division",
       join({kFrontMatter, "  UPPER\n\n\n",
             section("  Upper \xE2\x80\xA2 Canto I"),
             section("  Upper \xE2\x80\xA2 Canto II"), "  LOWER\n\n\n",
             section("  Lower \xE2\x80\xA2 Canto I"),
             section("  Lower \xE2\x80\xA2 Canto II"), kLicense}),
       {{"  UPPER", "UPPER"},
        {"  Upper \xE2\x80\xA2 Canto I\n", "Upper \xE2\x80\xA2 Canto I"},
        {"  Upper \xE2\x80\xA2 Canto II", "Upper \xE2\x80\xA2 Canto II"},
        {"  LOWER", "LOWER"},
        {"  Lower \xE2\x80\xA2 Canto I\n", "Lower \xE2\x80\xA2 Canto I"},
        {"  Lower \xE2\x80\xA2 Canto II", "Lower \xE2\x80\xA2 Canto II"}}});
  return cases;
}

// The strictest check on the list of books: the whole TOC text must be equal, so a missing entry,
// an extra one, a changed title or an offset wrong by one byte fails the case. It runs for both
// line ends, because CR LF moves each offset by one byte for every line before it.
TEST(HeadingFinderTest, EachStyleGivesItsToc) {
  for (const BookCase& c : bookCases()) {
    for (bool crlfEnds : {false, true}) {
      SCOPED_TRACE(c.name + (crlfEnds ? ", CR LF" : ", LF"));
      std::string book = crlfEnds ? crlf(c.book) : c.book;
      std::vector<Heading> headings = c.headings;
      if (crlfEnds) {
        // The needles hold LFs too, and would not be found in the CR LF book unless they were
        // converted in the same way.
        for (Heading& h : headings) h.line = crlf(h.line);
      }
      std::string expected;
      {
        TocList toc;
        std::size_t from =
            book.find(crlfEnds ? crlf(c.bodyStart) : c.bodyStart);
        // A search start that the book does not hold is a mistake in the case itself. Stopping
        // here keeps it from showing up as a wrong TOC.
        ASSERT_NE(from, std::string::npos);
        for (const Heading& h : headings) {
          // The search position goes in by address and is shared by the whole loop. This is how a
          // heading that occurs twice, such as a CHAPTER I. in each volume, gets the offset of its
          // own place.
          toc.add(headingOffset(book, h.line, &from), h.entry);
        }
        expected = formatTocText(toc);
      }
      EXPECT_EQ(autoToc(book), expected);
    }
  }
}

// Books set with one blank line between all their blocks, and one with
// wide gaps around its division headings: the contents list ends, and the
// body begins, where the book shows it, with no wider gap to tell.
TEST(HeadingFinderTest, GapsOfOneBlankLineOrOfManyStillPartListAndBody) {
  // In this list a heading, its title and its page take two blocks with one blank line between all
  // of them, the same spacing as in the body. The next heading after The Chapel is therefore no
  // further off than those inside the list.
  const std::string listed =
      "THE SILENT SEA\n\nby A. Writer\n\nCONTENTS\n\n"
      "CHAPTER I\n\nThe Pier      1\n\nCHAPTER II\n\nThe Inn      9\n\n"
      "CHAPTER III\n\nThe Chapel      17\n\n";
  // The list has number and title on one line, "I THE PIER", while the body sets them on two. The
  // finder has to see them as the same heading to know that the list has ended.
  const std::string numbered =
      "CONTENTS\n\nI THE PIER\n\nII THE INN\n\nIII THE CHAPEL\n\n";
  // Ten LFs after a division's name end its line and leave nine blank lines, a much wider gap than
  // any inside a list here. It must not be taken for the end of a contents list, as that would
  // lose BOOK ONE or BOOK TWO.
  const std::string wide(10, '\n');
  const std::string chapters = section("CHAPTER I\n\nThe Pier") +
                               section("CHAPTER II\n\nThe Inn") +
                               section("CHAPTER III\n\nThe Chapel");
  // Shared by the cases whose body is the three chapters above, however their lists are laid out.
  // The entries come from the body's lines, so the list's page numbers never show in them.
  const std::vector<Heading> chapterEntries = {
      {"CHAPTER I\n", "CHAPTER I. The Pier"},
      {"CHAPTER II\n", "CHAPTER II. The Inn"},
      {"CHAPTER III\n", "CHAPTER III. The Chapel"}};
  // The same idea as BookCase, but each case names its search start, since the headings stand in
  // most of these lists as well. The start is a piece of text that occurs first in the body, such
  // as a number with its title below it.
  const struct {
    const char* name;
    std::string book;
    std::string bodyStart;  // the headings are searched for from here
    std::vector<Heading> headings;
  } cases[] = {
      {"the book's title again above the first heading",
       listed + "THE SILENT SEA\n\n" + chapters, "THE SILENT SEA\n\nCHAPTER I",
       chapterEntries},
      {"the first heading as the list numbers it",
       numbered + section("I\n\nTHE PIER") + section("II\n\nTHE INN") +
           section("III\n\nTHE CHAPEL"),
       "I\n\nTHE PIER",
       {{"I\n", "I. THE PIER"},
        {"II\n", "II. THE INN"},
        {"III\n", "III. THE CHAPEL"}}},
      {"a list of bare titles, each under a numbered heading in the body",
       "CONTENTS\n\nThe Pier\n\nThe Inn\n\nThe Chapel\n\n" + chapters,
       "CHAPTER I\n", chapterEntries},
      {"the same list in one block",
       "CONTENTS\n\nThe Pier\nThe Inn\nThe Chapel\n\n" + chapters,
       "CHAPTER I\n", chapterEntries},
      {"a preface first in a list of numbered chapters",
       "CONTENTS\n\nPREFACE\n\nCHAPTER I. The Pier\n\n"
       "CHAPTER II. The Inn\n\nCHAPTER III. The Chapel\n\n" +
           section("PREFACE") + section("CHAPTER I. The Pier") +
           section("CHAPTER II. The Inn") + section("CHAPTER III. The Chapel"),
       "PREFACE\n\nThe wind",
       {{"PREFACE", "PREFACE"},
        {"CHAPTER I. The Pier", "CHAPTER I. The Pier"},
        {"CHAPTER II. The Inn", "CHAPTER II. The Inn"},
        {"CHAPTER III. The Chapel", "CHAPTER III. The Chapel"}}},
      {"a contents list with no heading, its titles with their pages",
       "                                        PAGE\n\n"
       "  CHAPTER I.\n\n"
       "    Of the reason why this Book was written, and of several\n"
       "    sorts of Boats which are not strictly Ships          3\n\n"
       "  CHAPTER II.\n\n    Of the Inn                        15\n\n"
       "  CHAPTER III.\n\n"
       "    Of the Chapel on the Hill, with a few Words in Defence of\n"
       "    the Accused                                       35\n\n"
       "  CHAPTER IV.\n\n    Of the Road                        59\n\n\n\n" +
           section("CHAPTER I.") + section("CHAPTER II.") +
           section("CHAPTER III.") + section("CHAPTER IV."),
       "\n\n\n\nCHAPTER I.",
       {{"CHAPTER I.", "CHAPTER I."},
        {"CHAPTER II.", "CHAPTER II."},
        {"CHAPTER III.", "CHAPTER III."},
        {"CHAPTER IV.", "CHAPTER IV."}}},
      {"divisions far above the chapters they open",
       "BOOK ONE" + wide + section("CHAPTER I.") + section("CHAPTER II.") +
           "BOOK TWO" + wide + section("CHAPTER I.") + section("CHAPTER II."),
       "BOOK ONE",
       {{"BOOK ONE", "BOOK ONE"},
        {"CHAPTER I.", "CHAPTER I."},
        {"CHAPTER II.", "CHAPTER II."},
        {"BOOK TWO", "BOOK TWO"},
        {"CHAPTER I.", "CHAPTER I."},
        {"CHAPTER II.", "CHAPTER II."}}},
  };
  for (const auto& c : cases) {
    for (bool crlfEnds : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (crlfEnds ? ", CR LF" : ", LF"));
      // Book, search start and needles all go through this one function, so they cannot end up
      // with different line ends.
      const auto ends = [&](const std::string& text) {
        return crlfEnds ? crlf(text) : text;
      };
      const std::string book = ends(c.book);
      std::size_t from = book.find(ends(c.bodyStart));
      ASSERT_NE(from, std::string::npos);
      TocList toc;
      for (const Heading& h : c.headings) {
        toc.add(headingOffset(book, ends(h.line), &from), h.entry);
      }
      EXPECT_EQ(autoToc(book), formatTocText(toc));
    }
  }
}

// The suggestion is taken through the whole path that a saved pattern file would take: written as
// text, split into lines again, compiled and run over the book. The entries this gives must be
// those the suggestion promised. CR LF books are used because a plain "$" fails in them.
TEST(HeadingFinderTest, PatternsAreWhatLeafmarkRunsAndNeedNoLineFeed) {
  for (const BookCase& c : bookCases()) {
    SCOPED_TRACE(c.name);
    const std::string book = crlf(c.book);
    const BookLines lines(book);
    Suggestion suggestion = suggestPatterns(lines);
    ASSERT_FALSE(suggestion.patterns.empty());
    const std::string file = suggestion.patternFile();
    std::vector<PatternLine> patternLines = splitPatternLines(file);
    // The loop below uses one index for both lists, so their sizes have to agree first. A pattern
    // that the file format split in two, or dropped, would also stop here.
    ASSERT_EQ(patternLines.size(), suggestion.patterns.size());
    // The callback drops the strings it is given. A pattern that failed to run would show up as
    // entries missing from the comparison below.
    TocList scanned = buildToc(book, patternLines, [](const std::string&) {});
    // What leafmark finds is each pattern's entries, in the file's order.
    TocList suggested;
    for (std::size_t i = 0; i < suggestion.patterns.size(); ++i) {
      const SuggestedPattern& pattern = suggestion.patterns[i];
      EXPECT_EQ(patternLines[i].pattern, pattern.pattern);
      // "$" holds just before an LF, but in a CR LF book the CR stands between the text and that
      // LF, so "^CHAPTER I\.$" would never match. A pattern tied to the line end must therefore
      // also accept a control character there, as "[[:cntrl:]]|$" does.
      EXPECT_FALSE(hasLineEndAnchor(pattern.pattern) &&
                   pattern.pattern.find("[[:cntrl:]]|$") == std::string::npos);
      for (std::size_t j = 0; j < pattern.entries.size(); ++j) {
        suggested.add(pattern.entries.offsetAt(j), pattern.entries.textAt(j),
                      static_cast<std::uint32_t>(i));
      }
    }
    EXPECT_EQ(formatTocText(scanned), formatTocText(suggested));
    // The same book, the same suggestion.
    EXPECT_EQ(suggestPatterns(lines).patternFile(), file);
  }
}

// This book has three chapters, and "Section" occurs in the license alone. Each line of the TOC
// text ends in one LF, so counting LFs counts entries.
TEST(HeadingFinderTest, ByteOrderMarkAndLicenseGiveNoEntries) {
  const BookCase same = bookCases()[0];
  const std::string book = "\xEF\xBB\xBF" + crlf(same.book);
  std::string toc = autoToc(book);
  EXPECT_EQ(toc.find("Section"), std::string::npos) << toc;
  EXPECT_EQ(std::count(toc.begin(), toc.end(), '\n'), 3) << toc;
}

// A book whose lines end in a CR alone, where "^" never holds: the same
// headings, at the same offsets, as with LF line ends.
TEST(HeadingFinderTest, LoneCrLineEndsGiveTheSameToc) {
  for (const BookCase& c : bookCases()) {
    SCOPED_TRACE(c.name);
    std::string book = c.book;
    // One byte replaces one byte, so the book keeps its length and its offsets can be compared
    // directly with those of the LF form.
    std::replace(book.begin(), book.end(), '\n', '\r');
    const std::string lf = autoToc(c.book);
    EXPECT_EQ(autoToc(book), lf);
    // Two empty TOCs would also be equal. This makes sure that the comparison above was about
    // something.
    EXPECT_FALSE(lf.empty());
  }
}

// A heading on the first line after a UTF-8 byte-order mark keeps its
// entry, at offset 0 as the line's start.
TEST(HeadingFinderTest, FirstLineHeadingAfterAByteOrderMark) {
  const std::string book = "\xEF\xBB\xBF" + section("CHAPTER 1. The Pier") +
                           section("CHAPTER 2. The Inn") +
                           section("CHAPTER 3. The Chapel");
  const std::string toc = autoToc(book);
  // 23 characters are the whole first line: "0 ", the 19 of the heading, and CR LF. The offset is
  // 0 rather than 3, so the mark counts as part of the line, but its three bytes do not appear in
  // the entry's text.
  EXPECT_EQ(toc.substr(0, 23), "0 CHAPTER 1. The Pier\r\n") << toc;
  EXPECT_EQ(std::count(toc.begin(), toc.end(), '\n'), 3) << toc;
}

TEST(HeadingFinderTest, Utf16BookIsNamedWithItsConversion) {
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    std::string book = mark;
    for (char c : section("CHAPTER 1.") + section("CHAPTER 2.")) {
      // The book is ASCII, so each character becomes itself and a zero byte: "C" is 43 00 after
      // the mark FF FE and 00 43 after FE FF. The braces matter, as they make a string of these
      // two chars, where parentheses would mean a count and a fill character.
      book += mark[0] == '\xFF' ? std::string{c, '\0'} : std::string{'\0', c};
    }
    const BookLines lines(book);
    const Suggestion suggestion = suggestPatterns(lines);
    // Such a book gets no patterns at all. The suggestion says why instead: the kind of text, that
    // a mark was seen, and the byte order, which a conversion needs to know.
    EXPECT_TRUE(suggestion.patterns.empty());
    EXPECT_EQ(suggestion.notText.kind, NotTextKind::kUtf16);
    EXPECT_TRUE(suggestion.notText.byteOrderMark);
    EXPECT_EQ(suggestion.notText.order, mark[0] == '\xFF'
                                            ? ByteOrder::kLittleEndian
                                            : ByteOrder::kBigEndian);
  }
}

TEST(HeadingFinderTest, ProseAloneGivesNoPatterns) {
  const std::string book = prose(5) + prose(5);
  const BookLines lines(book);
  EXPECT_TRUE(suggestPatterns(lines).patterns.empty());
  // A book with no bytes takes the same way out as one without headings: an empty list of
  // patterns.
  const BookLines empty("");
  EXPECT_TRUE(suggestPatterns(empty).patterns.empty());
}

// The body is a half-open range of lines: the line before firstLine is the START marker, and
// endLine is the END marker itself. The contents list lies inside that range and is described by
// fields of its own.
TEST(HeadingFinderTest, BodyLiesBetweenTheMarkersAndPastTheContents) {
  const std::string book = join({kFrontMatter, "CONTENTS\n\n",
                                 "CHAPTER I. The Pier        1\n\n\n\n",
                                 section("CHAPTER I. The Pier"), kLicense});
  const BookLines lines(book);
  BookBody body = findBody(lines);
  EXPECT_TRUE(body.markers);
  EXPECT_EQ(lines.text(body.firstLine - 1).substr(0, 12), "*** START OF");
  EXPECT_EQ(lines.text(body.endLine).substr(0, 10), "*** END OF");
  // The fields for the contents list are read next and mean something only if a list was found, so
  // this check has to stop the test.
  ASSERT_TRUE(body.hasContents());
  EXPECT_EQ(lines.text(body.contentsFirst), "CONTENTS");
  // Listed titles are stored in their normalised form, so that they can be compared with headings
  // in the body: "CHAPTER I. The Pier        1" loses its page number, its stop and its capitals.
  EXPECT_EQ(body.contentsTitles,
            std::vector<std::string>{"chapter i the pier"});
}

TEST(HeadingFinderTest, TheEndClosesTheBook) {
  std::string book = join({kFrontMatter});
  for (int i = 1; i <= 12; ++i) {
    book += section("CHAPTER " + std::to_string(i) + ".");
  }
  // INTRODUCTION stands before the END marker, in capitals and with text below it, so it has all
  // the looks of a heading. The line THE END. above it is what must keep it out of the twelve
  // entries.
  book += "THE END.\n\n\nINTRODUCTION\n\nTo our new catalogue of books.\n\n";
  book += kLicense;
  const std::string toc = autoToc(book);
  EXPECT_EQ(std::count(toc.begin(), toc.end(), '\n'), 12) << toc;
  EXPECT_EQ(toc.find("INTRODUCTION"), std::string::npos) << toc;
}

TEST(HeadingShapeTest, ReadsWordNumberAndTitle) {
  // In rows that are no headings, the kind, value and title flag are fillers that no check reads.
  // A named heading has the value 0. Roman numerals are read with some leniency: IIII counts as 4,
  // but IIIII and VX are refused, and the whole line with them.
  const struct {
    std::string line;
    bool heading;
    HeadingKind kind;
    int value;
    bool hasTitle;
  } cases[] = {
      {"CHAPTER IV.", true, HeadingKind::kLabelled, 4, false},
      {"Chapter 12: The End", true, HeadingKind::kLabelled, 12, true},
      {"BOOK TWENTY-ONE", true, HeadingKind::kLabelled, 21, false},
      {"Book the First", true, HeadingKind::kLabelled, 1, false},
      {"STAVE III - The Last", true, HeadingKind::kLabelled, 3, true},
      {"  XIV.", true, HeadingKind::kBareNumber, 14, false},
      {"12.", true, HeadingKind::kBareNumber, 12, false},
      {"EPILOGUE", true, HeadingKind::kNamed, 0, false},
      {"CHAPTER IIII", true, HeadingKind::kLabelled, 4, false},
      {"CHAPTER IIIII", false, HeadingKind::kLabelled, 0, false},
      {"CHAPTER VX", false, HeadingKind::kLabelled, 0, false},
      {"[Illustration: CHAPTER I.]", false, HeadingKind::kLabelled, 0, false},
      {"[Footnote: Volume II. of the works", false, HeadingKind::kLabelled, 0,
       false},
      {"Erstes Kapitel", true, HeadingKind::kLabelled, 1, false},
      {"CHAPITRE PREMIER", true, HeadingKind::kLabelled, 1, false},
      {"Inferno \xE2\x80\xA2 Canto XII", true, HeadingKind::kLabelled, 12,
       false},
      // The most tokens a shape reads: a prefix, the word, a number of
      // three words, its punctuation and the title's first word.
      {"a b c d \xE2\x80\xA2 Chapter. vingt et un. Title", true,
       HeadingKind::kLabelled, 21, true},
      {"It was dark.", false, HeadingKind::kLabelled, 0, false},
      {"cHaPtEr 1", false, HeadingKind::kLabelled, 0, false},
      {"Then 12 men came", false, HeadingKind::kLabelled, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<HeadingShape> shape =
        readHeadingShape(c.line, BookEncoding::kUtf8);
    // The rows below read through the optional, so a shape that is missing against expectation has
    // to stop the test here. A line that is rightly refused has nothing more to check.
    ASSERT_EQ(shape.has_value(), c.heading);
    if (!shape) continue;
    EXPECT_EQ(shape->kind, c.kind);
    EXPECT_EQ(shape->number.value, c.value);
    EXPECT_EQ(shape->hasTitle, c.hasTitle);
  }
}

TEST(HeadingShapeTest, NormalisedTitlesCompareContentsAndHeadings) {
  // The number in front, the row of dots and the page number all go, so that a contents line and
  // the plain heading OF JUSTICE. reach the same text. A page in Roman numerals, the "vii" below,
  // is removed too.
  EXPECT_EQ(normaliseTitle("  IV. Of Justice ...... 63", BookEncoding::kUtf8),
            "of justice");
  EXPECT_EQ(normaliseTitle("OF JUSTICE.", BookEncoding::kUtf8), "of justice");
  EXPECT_EQ(normaliseTitle("  INTRODUCTION      vii", BookEncoding::kUtf8),
            "introduction");
  // The number stays when a heading word comes before it, as without it all chapters would have
  // the same normalised title.
  EXPECT_EQ(normaliseTitle("CHAPTER II.", BookEncoding::kUtf8), "chapter ii");
  EXPECT_EQ(normaliseTitle("PUSSY\xE2\x80\x99S LOVE", BookEncoding::kUtf8),
            "pussy s love");
  // The head of a page number column is not a title, so nothing is left of it.
  EXPECT_EQ(normaliseTitle("PAGE", BookEncoding::kUtf8), "");
  // Accents are folded away along with case: "È" and "è" both become "e", so a heading in capitals
  // matches its entry in mixed case. The curly apostrophe above turns into a blank instead.
  EXPECT_EQ(normaliseTitle("LE P\xC3\x88RE", BookEncoding::kUtf8), "le pere");
  EXPECT_EQ(normaliseTitle("Le P\xC3\xA8re.", BookEncoding::kUtf8), "le pere");
  // In 8-bit text the two letters are the single bytes C8 and E8. The encoding has to be passed
  // in, since these bytes cannot be read as UTF-8.
  EXPECT_EQ(normaliseTitle("LE P\xC8RE", BookEncoding::kEightBit),
            normaliseTitle("Le P\xE8re", BookEncoding::kEightBit));
}

TEST(TitleFinderTest, CutsAtAWordWhenThatKeepsTwoThirds) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  // Worked out for the limit of 63 bytes: with 50 letters before the blank, the cut there keeps
  // well over two thirds. With 4 it would keep far too little, so 5 + 58 bytes stay. In the third
  // row 62 bytes come before a two-byte letter that would end at 64, so it goes whole. The 8-bit
  // row keeps one of its two one-byte letters and fills all 63.
  const struct {
    std::string text;
    BookEncoding encoding;
    std::string cut;
  } cases[] = {
      // The last word boundary keeps most of it.
      {std::string(50, 'a') + " bbbbbbbbbbbbbbbbbbbb", BookEncoding::kUtf8,
       std::string(50, 'a')},
      // It would keep too little: cut at the last whole character.
      {"aaaa " + std::string(70, 'b'), BookEncoding::kUtf8,
       "aaaa " + std::string(58, 'b')},
      {"aaaa " + std::string(57, 'b') + e, BookEncoding::kUtf8,
       "aaaa " + std::string(57, 'b')},
      // An 8-bit book: every byte is a character.
      {"aaaa " + std::string(57, 'b') + "\xE9\xE9", BookEncoding::kEightBit,
       "aaaa " + std::string(57, 'b') + "\xE9"},
      {"short", BookEncoding::kUtf8, "short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cutAtWordBoundary(c.text, 63, c.encoding), c.cut);
  }
}

// The underscores that mark italics are taken off, and a title over two lines is joined before it
// is cut. The second entry reaches 60 bytes with "what", and "became" would bring it to 67, over
// the limit of 63.
TEST(TitleFinderTest, ItalicLinesBelowAHeadingAreItsTitle) {
  const std::string book =
      "CHAPTER I.\n\n_The Cat in the Old Mill_\n\n" + prose(3) +
      "CHAPTER II.\n\n_Of the cats that sailed with the fleet,_\n"
      "_and what became of them._\n\n" +
      prose(3) + "CHAPTER III.\n\n" + prose(3);
  const BookLines lines(book);
  TocList toc;
  for (const char* heading : {"CHAPTER I.", "CHAPTER II.", "CHAPTER III."}) {
    // The LF in the search ties it to a line that ends with the heading, which is the form these
    // headings have in the book.
    toc.add(static_cast<std::uint32_t>(book.find(std::string(heading) + "\n")),
            heading);
  }
  const TocList titled = addTitles(lines, toc);
  ASSERT_EQ(titled.entries().size(), 3u);
  EXPECT_EQ(std::string(entryText(titled.entries()[0])),
            "CHAPTER I. The Cat in the Old Mill");
  EXPECT_EQ(std::string(entryText(titled.entries()[1])),
            "CHAPTER II. Of the cats that sailed with the fleet, and what");
  // Prose below a heading is no title.
  EXPECT_EQ(std::string(entryText(titled.entries()[2])), "CHAPTER III.");
}

TEST(TitleFinderTest, AddsTitlesOnlyWhereTheBookGivesOne) {
  const std::string book = crlf(
      "CHAPTER I\n\n   THE LONG AND WINDING ROAD TO THE SEA, AND WHAT CAME "
      "\xC3\xA9\n\n" +
      prose(3) + "CHAPTER II. Already Titled\n\n" + prose(3) +
      "CHAPTER III\n\n" + prose(3) + "   CHAPTER IV\n\nA Short Title\n\n");
  const BookLines lines(book);
  TocList toc;
  // Gives the first place of the text, so each needle must be one that no earlier line contains:
  // "CHAPTER III" does not occur in "CHAPTER II. Already Titled". The needle for chapter IV
  // includes its three blanks, as the offset is that of the line's start.
  auto offset = [&](const char* line) {
    return static_cast<std::uint32_t>(book.find(line));
  };
  toc.add(offset("CHAPTER I\r"), "CHAPTER I");
  toc.add(offset("CHAPTER II."), "CHAPTER II. Already Titled");
  toc.add(offset("CHAPTER III"), "CHAPTER III");
  toc.add(offset("   CHAPTER IV"), "   CHAPTER IV");
  TocList titled = addTitles(lines, toc);
  const auto& entries = titled.entries();
  ASSERT_EQ(entries.size(), 4u);
  // Cut at the last word boundary within 63 bytes, so never inside the
  // two-byte character that would not fit.
  EXPECT_EQ(std::string(entryText(entries[0])),
            "CHAPTER I. THE LONG AND WINDING ROAD TO THE SEA, AND WHAT CAME");
  EXPECT_EQ(std::string(entryText(entries[1])), "CHAPTER II. Already Titled");
  EXPECT_EQ(std::string(entryText(entries[2])), "CHAPTER III");
  // The blanks before the heading are dropped once a title is joined to it, although the entry
  // passed in still had them.
  EXPECT_EQ(std::string(entryText(entries[3])), "CHAPTER IV. A Short Title");
  for (std::size_t i = 0; i < 4; ++i) {
    // Adding titles changes the text alone. The offsets are what a reader jumps to, so they must
    // come out as they went in, even for the indented heading.
    EXPECT_EQ(entries[i].offset, toc.entries()[i].offset);
  }
}

// The lines of `report` from the one that opens with `heading` to the next
// that opens a pattern's section or the TOC, or "" without such a line.
std::string reportSection(const std::string& report,
                          const std::string& heading) {
  // Compares at one position instead of searching, so the words count as a section's opening just
  // when a line starts with them.
  auto opensSection = [&](std::size_t at, const std::string& prefix) {
    return report.compare(at, prefix.size(), prefix) == 0;
  };
  std::size_t start = std::string::npos;
  for (std::size_t at = 0; at < report.size(); at = report.find('\n', at) + 1) {
    const bool opens =
        opensSection(at, "pattern ") || opensSection(at, "TOC as leafmark");
    // This check comes before the one that sets the start, so the line that opens the wanted
    // section cannot also end it. The next opening line ends it and is left out of the result.
    if (start != std::string::npos && opens) {
      return report.substr(start, at - start);
    }
    if (start == std::string::npos && opensSection(at, heading)) start = at;
    // After the last LF there is no next line. Without this break, the failed search plus one
    // would wrap to 0, and the loop would start over from the top of the report.
    if (report.find('\n', at) == std::string::npos) break;
  }
  // The section that comes last in the report has no opening line after it, so it runs to the end.
  return start == std::string::npos ? std::string() : report.substr(start);
}

TEST(PatternReportTest, SaysWhatIsWrongWithEachPattern) {
  // Each flaw that the report should name has its cause in this book. CR LF ends defeat a plain
  // "$". The contents list and the license hold chapter lines outside the body. The last heading
  // has 13 + 49 = 62 bytes before a two-byte letter, so a cut at 63 falls in the middle of it.
  const std::string book = crlf(join(
      {kFrontMatter, "CONTENTS\n\nCHAPTER I. The Pier      1\n\n\n\n",
       section("CHAPTER I. The Pier"), section("CHAPTER II. The Inn"),
       std::string("CHAPTER III. ") + std::string(49, 'x') + "\xC3\xA9\n\n",
       kLicense}));
  const BookLines lines(book);
  // The fourth pattern has no "^" and finds five lines: one in the contents list, three in the
  // body and one in the license. The fifth finds chapter II again. Together they give the six
  // entries of the TOC, two of them outside the body and one pair at the same offset. The other
  // three patterns give none.
  const std::string patterns =
      "^CHAPTER [IVX]+\\.$\n"
      "*bad\n"
      "^Nothing here\n"
      "CHAPTER [IVX]+\\..*\n"
      "^CHAPTER II\\.\n";
  const std::string report = reportPatterns(lines, "book.txt", patterns, 80);
  // Each part under the heading of its own section of the report.
  const struct {
    const char* section;
    std::vector<const char*> parts;
  } expected[] = {
      {"pattern 1: ",
       {"pattern 1: ^CHAPTER [IVX]+\\.$\n  0 entries\n  problem: it can never "
        "match in this book: \"$\" needs an LF",
        "alike: ^CHAPTER [IVX]+\\. *([[:cntrl:]]|$)\n"}},
      {"pattern 2: ",
       {"pattern 2: *bad\n  problem: it does not compile: Invalid preceding "
        "regular expression\n"}},
      {"pattern 3: ",
       {"pattern 3: ^Nothing here\n  0 entries\n  problem: it found nothing "
        "in this book\n"}},
      {"pattern 4: ",
       {"  problem: 2 entries outside the body (front matter, contents list, "
        "license), the first: ",
        "  fix: anchor it at the line start with \"^\"\n",
        "  problem: 1 entry that another pattern also gives at the same "
        "offset\n",
        "  problem: 1 entry whose 63-byte cut splits a UTF-8 character\n"}},
      {"pattern 5: ",
       {"  problem: 1 entry that another pattern also gives at the same "
        "offset\n"}},
      {"TOC as leafmark", {"TOC as leafmark would write it, 6 entries:\n"}},
  };
  for (const auto& section : expected) {
    // The parts are sought in their own section rather than in the whole report. The line about a
    // shared offset belongs to patterns 4 and 5 both, and a search through everything could not
    // tell if one of them lacked it.
    const std::string text = reportSection(report, section.section);
    for (const char* part : section.parts) {
      EXPECT_NE(text.find(part), std::string::npos)
          << section.section << ": " << part << "\n"
          << report;
    }
  }
}

TEST(PatternReportTest, BarsShowHowMuchOfTheBookEachEntryCovers) {
  // Chapter two runs twice as long as the others: its bar is twice theirs.
  const std::string book = section("CHAPTER 1.") + section("CHAPTER 2.") +
                           prose(7) + section("CHAPTER 3.");
  const BookLines lines(book);
  const std::string report =
      reportPatterns(lines, "book.txt", "^CHAPTER [0-9]+\\.\n", 80);
  std::vector<std::size_t> bars;
  // Starts at the heading line of the TOC. The loop steps to the LF that ends a line and then past
  // it, so the heading itself is not measured, and the loop ends when that LF is the report's last
  // byte.
  std::size_t at = report.find("TOC as leafmark");
  while ((at = report.find('\n', at)) != std::string::npos &&
         ++at < report.size()) {
    std::size_t end = report.find('\n', at);
    std::string line = report.substr(at, end - at);
    // The 80 passed to the report is a limit on the whole line, with offset, text and bar
    // together.
    EXPECT_LE(line.size(), 80u) << line;
    bars.push_back(std::count(line.begin(), line.end(), '#'));
  }
  // Stops the test before bars are read by index. It also shows that nothing but the three entry
  // lines follows the TOC's heading.
  ASSERT_EQ(bars.size(), 3u) << report;
  // Chapter two has 14 lines of prose against 7, but its heading line is not doubled, so its true
  // share is slightly under twice the first one's. A bar is also a whole number of signs, and the
  // tolerance covers both effects.
  EXPECT_NEAR(static_cast<double>(bars[1]) / static_cast<double>(bars[0]), 2.0,
              0.1)
      << report;
}

}  // namespace
}  // namespace leafmark
