// The titles the finder gives its headings, as `auto` packs them: what a
// reader wants after "CHAPTER I", and what stands below a heading that is
// no title (a stage direction, the persons on stage, a stage label). Each
// case is a small book of invented words.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/no_title.h"
#include "headings/title_finder.h"
#include "test_support.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

using testing::autoToc;
using testing::crlf;

// Lines of prose, wrapped as a book wraps them, and a blank line.
std::string paragraph(int lines) {
  return testing::paragraphOf(
      "The miller's horse went slowly down the lane towards the old weir "
      "and\n",
      lines);
}

// A speech of a play: the speaker's name alone, the lines below it.
std::string speech(const std::string& speaker) {
  // The full stop after the name is added here, so callers pass the bare name: "BRANNOC" becomes
  // the line "BRANNOC." with the speech starting on the line below.
  return speaker +
         ".\nWhat wind is this that blows along the weir,\n"
         "And where is the miller's daughter, gone so long?\n\n";
}

// A speech that opens with its speaker's name, in capitals, and runs on
// after it: "BRANNOC. What wind", "TELVA (softly). And".
std::string runInSpeech(const std::string& speaker) {
  // Unlike speech(), this adds no full stop, because a direction may stand between name and stop:
  // callers pass "BRANNOC." or "TELVA (softly)." whole. The speech stays on the same line, after
  // one space.
  return speaker +
         " What wind is this that blows along the weir,\n"
         "And where is the miller's daughter, gone so long?\n\n";
}

// Lines of prose in an 8-bit book of Cyrillic letters (Windows-1251), of
// invented words.
std::string cyrillicParagraph(int lines) {
  // One byte stands for one letter here, and the bytes do not form valid UTF-8: \xf2 would open a
  // longer sequence, but \xe0 cannot continue it. A book built from this has to be read in an
  // 8-bit encoding.
  return testing::paragraphOf(
      "\xf2\xe0\xf0\xee\xec \xe2\xe5\xeb\xee\xea \xf0\xe0\xf2\xe8"
      "\xed\xe0 \xec\xee\xeb\xe8 \xf1\xe5\xe4\xfc \xed\xe8\xe2\xee "
      "\xf2\xe0\xf0\xee\xec \xe2\xe5\xeb\xee\xea \xf0\xe0\xf2\xe8"
      "\xed\xe0 \xec\xee\xeb\xe8 \xf1\xe5\xe4\xfc,\n",
      lines);
}

// Nothing is put between the parts, so each must bring its own line ends and blank lines. The
// cases turn on exact gaps: a paragraph ends in one blank line, and a part that opens with "\n"
// makes it two.
std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += part;
  return text;
}

// A book and the whole table of contents expected for it. The first string of a pair need only be
// the start of a heading's line; where it ends in "\n" it pins the whole line, so that "CHAPTER
// I\n" cannot match "CHAPTER II". The second is the entry's full text. The pairs must follow the
// book's order, as the search for each starts after the one before.
struct TitleCase {
  std::string name;
  std::string book;  // LF line ends
  // Each heading line (found by search, in order) and the entry it gives.
  std::vector<std::pair<std::string, std::string>> entries;
};

// To add a layout, push a book with LF line ends and list each heading that should give an entry.
// The test compares whole lists, so a heading left out of the pairs fails the case just as a wrong
// title does.
std::vector<TitleCase> titleCases() {
  std::vector<TitleCase> cases;
  // Each of the three names heads four speeches in the book, which is what marks "Brannoc and
  // Telva." as persons on stage and not a title. The label "SCENE" under ACT II must neither
  // become the act's title nor give an entry of its own.
  cases.push_back(
      {"a play: stage directions, the persons on stage and a stage label",
       join({"ACT I\n\n\n", "SCENE I\n\n(A hall in the mill, at dusk.)\n\n",
             "Brannoc and Telva.\n\n\n", speech("BRANNOC"), speech("TELVA"),
             speech("BRANNOC"), "SCENE II\n\nTelva alone.\n\n\n",
             speech("TELVA"), speech("TELVA"),
             "SCENE III\n\nOrrin, then Brannoc.\n\n\n", speech("ORRIN"),
             speech("BRANNOC"), speech("ORRIN"), speech("ORRIN"),
             "ACT II\n\n\nSCENE\n\n", "The weir by night.\n\n\n",
             speech("TELVA"), speech("ORRIN"), speech("BRANNOC")}),
       {{"ACT I", "ACT I"},
        {"SCENE I", "SCENE I"},
        {"SCENE II", "SCENE II"},
        {"SCENE III", "SCENE III"},
        {"ACT II", "ACT II"}}});
  // "TELVA AND OLD ORRIN" and "THE WEIR AT NIGHT" are both in capitals with the same blank lines
  // around them, so layout cannot tell them apart. The first is made of names that open speeches
  // and is dropped; the second names no speaker and is kept as the title.
  cases.push_back(
      {"a play whose speeches open with their speakers' names: the persons "
       "on stage",
       join({"ACT I\n\n\n", "SCENE I\n\nBRANNOC, TELVA.\n\n\n",
             runInSpeech("BRANNOC."), runInSpeech("TELVA (softly)."),
             runInSpeech("BRANNOC."), runInSpeech("OLD ORRIN."),
             "SCENE II\n\nTELVA AND OLD ORRIN\n\n\n", runInSpeech("TELVA."),
             runInSpeech("OLD ORRIN (at the door)."), runInSpeech("TELVA."),
             runInSpeech("MRS. ORRIN."), "SCENE III\n\nTHE WEIR AT NIGHT\n\n\n",
             runInSpeech("BRANNOC."), runInSpeech("MRS. ORRIN."),
             runInSpeech("BRANNOC.")}),
       {{"ACT I", "ACT I"},
        {"SCENE I", "SCENE I"},
        {"SCENE II", "SCENE II"},
        {"SCENE III", "SCENE III. THE WEIR AT NIGHT"}}});
  // The first two summaries have two blank lines below them where paragraphs have one; that wider
  // gap makes them titles. The line break and the double space in "The miller is out.  We
  // wait\nfor him." each come out as one space in the entry.
  cases.push_back(
      {"a summary set apart from the text by a wider gap than its paragraphs",
       join({"CHAPTER I\n\n\n\nWe reach the mill.\nThe weir.\n\n\n",
             paragraph(4), paragraph(3),
             "CHAPTER II\n\n\n\nThe miller is out.  We wait\nfor him.\n\n\n",
             paragraph(4), paragraph(3),
             // One blank line below, as below the paragraphs: no summary.
             "CHAPTER III\n\n\n\nIt was late.\nWe slept.\n\n", paragraph(4),
             paragraph(3)}),
       {{"CHAPTER I\n", "CHAPTER I. We reach the mill. The weir."},
        {"CHAPTER II\n", "CHAPTER II. The miller is out. We wait for him."},
        {"CHAPTER III\n", "CHAPTER III"}}});
  // The "\n" before the capitals gives the first paragraph two blank lines below it, the same gap
  // that marks a summary in the case before. It must still count as text, since the gap belongs to
  // the line in capitals, which gives no entry either.
  cases.push_back(
      {"a first paragraph set apart from a part's line in capitals below it",
       join({"CHAPTER I\n\n", paragraph(4), "\nTHE WEIR AT NIGHT\n\n",
             paragraph(3), "CHAPTER II\n\n", paragraph(4), paragraph(3),
             "CHAPTER III\n\n", paragraph(4), "\nTHE MILL AT DAWN\n\n",
             paragraph(3), "CHAPTER IV\n\n", paragraph(4), paragraph(3)}),
       {{"CHAPTER I\n", "CHAPTER I"},
        {"CHAPTER II\n", "CHAPTER II"},
        {"CHAPTER III\n", "CHAPTER III"},
        {"CHAPTER IV\n", "CHAPTER IV"}}});
  // Long summaries are cut to fit 63 bytes. "BOOK I. ... WITH SOME ACCOUNT" has 61, and " OF"
  // would make it 64. "Chapter i. ... on horses." has 62 and stays whole. In BOOK II the comma
  // after "WEIR" goes with the words cut off. "Chapter i." is listed twice, once for each book,
  // and the order of the pairs tells them apart.
  cases.push_back(
      {"summaries in books and chapters, the chapters' numbers in small "
       "letters",
       join({"BOOK I.\n\nCONTAINING THE JOURNEY TO THE MILL, WITH\n",
             "SOME ACCOUNT OF THE MILLER, HIS HORSE, AND\n",
             "THE WEIR, AND WHAT THE READER MAY LEARN\nOF THEM.\n\n\n\n",
             "Chapter i.\n\nOf the lane to the mill; with\nsome words on "
             "horses.\n\n\n",
             paragraph(4), paragraph(3),
             "Chapter ii.\n\nThe miller at home.\n\n\n", paragraph(4),
             paragraph(3),
             "BOOK II.\n\nCONTAINING THE FLOOD, AND THE FALL OF THE\n",
             "OLD WEIR, WITH OTHER MATTERS WHICH THOSE WILL\n",
             "LIKE BEST WHO KNOW THE RIVER, AND WHAT CAME\nOF IT.\n\n\n\n",
             "Chapter i.\n\nThe rain begins.\n\n\n", paragraph(4),
             paragraph(3)}),
       {{"BOOK I.",
         "BOOK I. CONTAINING THE JOURNEY TO THE MILL, WITH SOME ACCOUNT"},
        {"Chapter i.",
         "Chapter i. Of the lane to the mill; with some words on horses."},
        {"Chapter ii.", "Chapter ii. The miller at home."},
        {"BOOK II.",
         "BOOK II. CONTAINING THE FLOOD, AND THE FALL OF THE OLD WEIR"},
        {"Chapter i.", "Chapter i. The rain begins."}}});
  // No blank line parts the title from the text here. In chapters one and three the text is a
  // single unwrapped line of 125 characters, in chapter two a wrapped paragraph. The titles end in
  // a full stop, in no mark and in an exclamation mark, so the closing mark does not decide in
  // this book.
  cases.push_back(
      {"a title on the very next line, the first paragraph straight after it",
       join({"CHAPTER ONE\nThe Mill.\n", std::string(120, 'a') + " end.\n\n",
             paragraph(3), "CHAPTER TWO\nBy the Weir\n", paragraph(4),
             paragraph(3), "CHAPTER THREE\nThe Flood!\n",
             std::string(120, 'b') + " end.\n\n", paragraph(3),
             // A paragraph's own first line is no title.
             "CHAPTER FOUR\n", paragraph(4), paragraph(3)}),
       {{"CHAPTER ONE", "CHAPTER ONE. The Mill."},
        {"CHAPTER TWO", "CHAPTER TWO. By the Weir"},
        {"CHAPTER THREE", "CHAPTER THREE. The Flood!"},
        {"CHAPTER FOUR", "CHAPTER FOUR"}}});
  // Chapter three runs on with short lines that could pass for titles too, yet the entry takes the
  // first one, "Letters.", and leaves the rest. Chapter five's first line has no closing mark
  // where the other four end in a full stop or an exclamation mark, so its entry stays bare.
  cases.push_back(
      {"a title on the very next line, the heading's block going on below it",
       join({"CHAPTER ONE\nThe Mill.\n", std::string(120, 'a') + " end.\n\n",
             paragraph(3), "CHAPTER TWO\nThe Weir!\n",
             std::string(120, 'b') + " end.\n\n", paragraph(3),
             // The first line set as the others' titles are is the
             // title, not the block.
             "CHAPTER THREE\nLetters.\nFrom Orrin to Telva.\n",
             "The Mill, in June.\n\n", paragraph(4),
             "CHAPTER FOUR\nThe Flood.\n", std::string(120, 'c') + " end.\n\n",
             paragraph(3),
             // A first line that closes otherwise is the text's.
             "CHAPTER FIVE\nOrrin came home\nThe lamp was lit.\n",
             "Nobody spoke.\n\n", paragraph(4)}),
       {{"CHAPTER ONE", "CHAPTER ONE. The Mill."},
        {"CHAPTER TWO", "CHAPTER TWO. The Weir!"},
        {"CHAPTER THREE", "CHAPTER THREE. Letters."},
        {"CHAPTER FOUR", "CHAPTER FOUR. The Flood."},
        {"CHAPTER FIVE", "CHAPTER FIVE"}}});
  // Summaries of four lines look like paragraphs, so the gaps decide. Chapters i, ii and iv have
  // one blank line above and two below, chapter iii the reverse, and chapter v one on each side,
  // which makes it text. The entries of iii and iv are exactly 63 bytes long, so a text that just
  // reaches the limit must be kept.
  cases.push_back(
      {"a summary set with the gaps the other way round in one chapter",
       join({"Chapter i.\n\nOf the mill, and of the miller, who was out when\n",
             "we came; with a word or two on the lane, the\n",
             "horse, and the weir below the mill, which the\n",
             "reader may pass over.\n\n\n", paragraph(4), paragraph(3),
             "Chapter ii.\n\nThe miller comes home. What he said of the\n",
             "weir, and of the horse, and of the lane; with\n",
             "some account of his supper, and of the flood\n",
             "that was to come.\n\n\n", paragraph(4), paragraph(3),
             // Two blank lines above, one below.
             "Chapter iii.\n\n\nThe flood. How the weir gave way in the "
             "night,\n",
             "and what the miller did; with a word on the\n",
             "horse, who knew of it before any of us, and\n",
             "on the lane.\n\n", paragraph(4), paragraph(3),
             "Chapter iv.\n\nIn which the mill is built again, and the\n",
             "weir with it; the miller's horse grows old,\n",
             "and the lane is mended at last, as the reader\n",
             "will be glad to hear.\n\n\n", paragraph(4), paragraph(3),
             // The text's own first paragraph, one blank line on each side.
             "Chapter v.\n\nIt was a long winter at the mill, and the weir\n",
             "was frozen from the first week of it to the last,\n",
             "so that the miller had little to do but sit by the\n",
             "fire and talk of the flood.\n\n", paragraph(4), paragraph(3)}),
       {{"Chapter i.",
         "Chapter i. Of the mill, and of the miller, who was out when we"},
        {"Chapter ii.",
         "Chapter ii. The miller comes home. What he said of the weir"},
        {"Chapter iii.",
         "Chapter iii. The flood. How the weir gave way in the night, and"},
        {"Chapter iv.",
         "Chapter iv. In which the mill is built again, and the weir with"},
        {"Chapter v.", "Chapter v."}}});
  // The line below the quotation gives it away, in three forms: a name set in with spaces, a name
  // set in with no-break spaces (\xC2\xA0) and carrying a glued note, and a name after "--".
  // Chapter IV has the same wide gaps but no such line, so "THE FLOOD" is its title.
  cases.push_back(
      {"epigraphs: a quotation with its author's name set in below it",
       join(
           {"CHAPTER I\n\n\n     When the mill-wheel turns, the weir sings\n\n",
            "                         ORRIN VALE.\n\n\n\n", paragraph(4),
            paragraph(3), "CHAPTER II\n\n\nThe horse knows the lane\n\n",
            "And the lane knows the weir!\n\n",
            "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0Telva Marrow[1 - From the "
            "song of the weir.]\n\n\n\n",
            paragraph(4), paragraph(3),
            "CHAPTER III\n\n\nThe weir, the weir, and never the sea\n\n",
            "            --Brannoc\n\n\n\n", paragraph(4), paragraph(3),
            "CHAPTER IV\n\n\nTHE FLOOD\n\n\n\n", paragraph(4), paragraph(3)}),
       {{"CHAPTER I\n", "CHAPTER I"},
        {"CHAPTER II\n", "CHAPTER II"},
        {"CHAPTER III\n", "CHAPTER III"},
        {"CHAPTER IV\n", "CHAPTER IV. THE FLOOD"}}});
  // The pairs of look-alikes matter here. Quotation marks alone do not make an epigraph: chapter
  // I's sentence is dropped, while chapter X's capitalised "The Old Mill Song" is a title and
  // keeps its marks. Setting in does not either: chapter III's sentence is dropped, and chapters
  // VII and VIII keep their titles.
  cases.push_back(
      {"epigraphs in the text's script with no author, or one after a dash",
       join({"CHAPTER I\n\n_\"The weir sings at night, and the miller "
             "sleeps.\"_\n\n\n",
             paragraph(4), paragraph(3),
             // A verse of short lines.
             "CHAPTER II\n\nThe wheel goes round, the water falls,\n",
             "And all the mill is singing;\nThe miller sleeps within his "
             "walls\n\n\n",
             paragraph(4), paragraph(3),
             // Set in further than the text, as sentences.
             "CHAPTER III\n\n      The weir is deep, and the night is "
             "long.\n\n\n",
             paragraph(4), paragraph(3),
             "CHAPTER IV\n\nThe lane is long, the mill is far away\n",
             "\xE2\x80\x94 Orrin Vale\n\n\n", paragraph(4), paragraph(3),
             "CHAPTER V\n\nThe horse knows the lane, and the lane the "
             "weir.\n\n",
             "-- Brannoc\n\n\n", paragraph(4), paragraph(3),
             // Titles: set in, or with a comma, their words capitalised.
             "CHAPTER VI\n\nThe Mill\n\n\n", paragraph(4), paragraph(3),
             "CHAPTER VII\n\n      The Weir at Night\n\n\n", paragraph(4),
             paragraph(3),
             "CHAPTER VIII\n\n      By the Weir, and Home Again\n\n\n",
             paragraph(4), paragraph(3), "CHAPTER IX\n\nThe Flood\n\n\n",
             paragraph(4), paragraph(3),
             "CHAPTER X\n\n\"The Old Mill Song\"\n\n\n", paragraph(4),
             paragraph(3), "CHAPTER XI\n\nThe Lane Again\n\n\n", paragraph(4),
             paragraph(3)}),
       {{"CHAPTER I\n", "CHAPTER I"},
        {"CHAPTER II\n", "CHAPTER II"},
        {"CHAPTER III\n", "CHAPTER III"},
        {"CHAPTER IV\n", "CHAPTER IV"},
        {"CHAPTER V\n", "CHAPTER V"},
        {"CHAPTER VI\n", "CHAPTER VI. The Mill"},
        {"CHAPTER VII\n", "CHAPTER VII. The Weir at Night"},
        {"CHAPTER VIII\n", "CHAPTER VIII. By the Weir, and Home Again"},
        {"CHAPTER IX\n", "CHAPTER IX. The Flood"},
        {"CHAPTER X\n", "CHAPTER X. \"The Old Mill Song\""},
        {"CHAPTER XI\n", "CHAPTER XI. The Lane Again"}}});
  // "The Weir." is set in below the title just as "ORRIN VALE." is set in below a quotation in the
  // first case of epigraphs. Here the line above must remain the title, so a change to how an
  // author's line is known has to satisfy both cases.
  cases.push_back(
      {"a letter's place set in below its title is no epigraph's author",
       join({"LETTER I\n\nTelva to Brannoc\n\n",
             "                          The Mill, May 4.\n\n", paragraph(4),
             paragraph(3), "LETTER II\n\nBrannoc to Telva\n\n",
             "                          The Weir.\n\n", paragraph(4),
             paragraph(3), "LETTER III\n\nTELVA TO ORRIN\n\n",
             "                          The Mill.\n\n\n\n", paragraph(4),
             paragraph(3)}),
       {{"LETTER I\n", "LETTER I. Telva to Brannoc"},
        {"LETTER II\n", "LETTER II. Brannoc to Telva"},
        {"LETTER III\n", "LETTER III. TELVA TO ORRIN"}}});
  // The Greek line has the same blank lines around it as the two English titles, two above and
  // three below. Its script, set against that of the paragraphs, is what rules it out.
  cases.push_back(
      {"epigraphs: a quotation in another script than the text",
       join({"CHAPTER I\n\n\n\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xBB\xCE\xB1 "
             "\xCF\x84\xCE\xBF\xCF\x81\xCE\xAF\xCE\xBD\xCE\xB1\n\n\n\n",
             paragraph(4), paragraph(3),
             "CHAPTER II\n\n\nThe Lane to the Mill\n\n\n\n", paragraph(4),
             paragraph(3), "CHAPTER III\n\n\nThe Weir\n\n\n\n", paragraph(4),
             paragraph(3)}),
       {{"CHAPTER I\n", "CHAPTER I"},
        {"CHAPTER II\n", "CHAPTER II. The Lane to the Mill"},
        {"CHAPTER III\n", "CHAPTER III. The Weir"}}});
  // The same rule with the scripts changed over: Latin letters are the foreign ones here, so a
  // finder that simply favoured Latin text would fail. The expected entries are in the book's own
  // Windows-1251 bytes, as entries are not turned into UTF-8.
  cases.push_back(
      {"epigraphs: a quotation in Latin letters in an 8-bit Cyrillic book",
       join({"\xc3\xeb\xe0\xe2\xe0 \xef\xe5\xf0\xe2\xe0\xff\n\n\n",
             "Sic transit mola\n\n\n\n", cyrillicParagraph(4),
             cyrillicParagraph(3),
             "\xc3\xeb\xe0\xe2\xe0 \xe2\xf2\xee\xf0\xe0\xff\n\n\n",
             "\xdb\xec\xee \xf0\xe0\xf2\xe8\xed\xe0\n\n\n\n",
             cyrillicParagraph(4), cyrillicParagraph(3),
             "\xc3\xeb\xe0\xe2\xe0 \xf2\xf0\xe5\xf2\xfc\xff\n\n\n",
             "Ultima mola\n\n\n\n", cyrillicParagraph(4), cyrillicParagraph(3),
             "\xc3\xeb\xe0\xe2\xe0 \xf7\xe5\xf2\xe2\xe5\xf0\xf2\xe0\xff"
             "\n\n\n",
             "\xc2\xe5\xeb\xee\xea\n\n\n\n", cyrillicParagraph(4),
             cyrillicParagraph(3)}),
       {{"\xc3\xeb\xe0\xe2\xe0 \xef\xe5\xf0\xe2\xe0\xff",
         "\xc3\xeb\xe0\xe2\xe0 \xef\xe5\xf0\xe2\xe0\xff"},
        {"\xc3\xeb\xe0\xe2\xe0 \xe2\xf2\xee\xf0\xe0\xff",
         "\xc3\xeb\xe0\xe2\xe0 \xe2\xf2\xee\xf0\xe0\xff. \xdb\xec\xee "
         "\xf0\xe0\xf2\xe8\xed\xe0"},
        {"\xc3\xeb\xe0\xe2\xe0 \xf2\xf0\xe5\xf2\xfc\xff",
         "\xc3\xeb\xe0\xe2\xe0 \xf2\xf0\xe5\xf2\xfc\xff"},
        {"\xc3\xeb\xe0\xe2\xe0 \xf7\xe5\xf2\xe2\xe5\xf0\xf2\xe0\xff",
         "\xc3\xeb\xe0\xe2\xe0 \xf7\xe5\xf2\xe2\xe5\xf0\xf2\xe0\xff. "
         "\xc2\xe5\xeb\xee\xea"}}});
  // The note on chapter III's heading is longer than an entry may be, so it has to go before the
  // title is joined and the text cut; otherwise no room would be left for "THE FLOOD". In "THE
  // WEIR.[2]" the full stop belongs to the title and stays.
  cases.push_back(
      {"notes glued to a heading or its title are cut off the entry",
       join({"CHAPTER I.[1]\n\nTHE MILL\n\n", paragraph(4), paragraph(3),
             "CHAPTER II.\n\nTHE WEIR.[2]\n\n", paragraph(4), paragraph(3),
             "CHAPTER III.[3 - Set down as the miller told it to the "
             "editor, word for word, on the night of the flood.]\n\n",
             "THE FLOOD\n\n", paragraph(4), paragraph(3),
             // Brackets set off by a space are part of the title.
             "CHAPTER IV.\n\nTHE WEIR [AGAIN]\n\n", paragraph(4),
             paragraph(3)}),
       {{"CHAPTER I.", "CHAPTER I. THE MILL"},
        {"CHAPTER II.", "CHAPTER II. THE WEIR."},
        {"CHAPTER III.", "CHAPTER III. THE FLOOD"},
        {"CHAPTER IV.", "CHAPTER IV. THE WEIR [AGAIN]"}}});
  // "Orrin17" loses its number because it is glued to the word and a note "17." stands at the
  // back. "1887" is set off by a space and no note has that number, so it stays. The notes
  // themselves, though numbered lines, give no entries.
  cases.push_back(
      {"a note's number glued to a heading's last word, the note at the back",
       join({"I. The Mill\n\n", paragraph(4), paragraph(3),
             "II. The Weir of Orrin17\n\n", paragraph(4), paragraph(3),
             "III. The Flood\n\n", paragraph(4), paragraph(3),
             "IV. The Lane in 1887\n\n", paragraph(4), paragraph(3),
             "16. The mill was new then.\n\n",
             "17. Orrin kept the weir for forty years.\n"}),
       {{"I. The Mill", "I. The Mill"},
        {"II. The Weir", "II. The Weir of Orrin"},
        {"III. The Flood", "III. The Flood"},
        {"IV. The Lane", "IV. The Lane in 1887"}}});
  // Parts one, three and five have titles, three of six, and that is enough for them to be kept.
  // The line below part six has the same two blank lines on each side as those titles, so its
  // opening "3." has to rule it out.
  cases.push_back(
      {"a numbered note below a heading is no title; half the family titled "
       "agrees",
       join({"PART ONE.\n\n\nThe Mill.\n\n\n", paragraph(4), paragraph(3),
             "PART TWO.\n\n\n", paragraph(4), paragraph(3),
             "PART THREE.\n\n\nThe Weir.\n\n\n", paragraph(4), paragraph(3),
             "PART FOUR.\n\n\n", paragraph(4), paragraph(3),
             "PART FIVE.\n\n\nThe Lane.\n\n\n", paragraph(4), paragraph(3),
             "PART SIX.\n\n\n3.  The weir. See the first part above.\n\n\n",
             paragraph(4), paragraph(3)}),
       {{"PART ONE.", "PART ONE. The Mill."},
        {"PART TWO.", "PART TWO."},
        {"PART THREE.", "PART THREE. The Weir."},
        {"PART FOUR.", "PART FOUR."},
        {"PART FIVE.", "PART FIVE. The Lane."},
        {"PART SIX.", "PART SIX."}}});
  cases.push_back(
      {"rows of dots for omitted lines in an 8-bit book are no title",
       join({"I\n\n\xc2\xe5\xeb\xee\xea\n\n", cyrillicParagraph(4),
             cyrillicParagraph(3),
             "II\n\n\t\x85\x85\x85\x85\x85\x85\n\t\x85\x85\x85\x85\x85\x85\n\n",
             cyrillicParagraph(4), cyrillicParagraph(3),
             "III\n\n\xdb\xec\xee \xf0\xe0\xf2\xe8\xed\xe0\n\n",
             cyrillicParagraph(4), cyrillicParagraph(3), "IV\n\n* * * * *\n\n",
             cyrillicParagraph(4), cyrillicParagraph(3)}),
       {{"I\n", "I. \xc2\xe5\xeb\xee\xea"},
        {"II\n", "II"},
        {"III\n", "III. \xdb\xec\xee \xf0\xe0\xf2\xe8\xed\xe0"},
        {"IV\n", "IV"}}});
  // The counterpart of the first case: "Brannoc and Telva" is a list of persons in a play, but
  // this book has no speeches, so the same words are a title.
  cases.push_back(
      {"names below the chapters of a book that is no play",
       join({"CHAPTER I\n\nBrannoc and Telva\n\n", paragraph(6),
             "CHAPTER II\n\nTelva Alone\n\n", paragraph(6),
             "CHAPTER III\n\nOrrin and the Weir\n\n", paragraph(6)}),
       {{"CHAPTER I\n", "CHAPTER I. Brannoc and Telva"},
        {"CHAPTER II\n", "CHAPTER II. Telva Alone"},
        {"CHAPTER III\n", "CHAPTER III. Orrin and the Weir"}}});
  return cases;
}

// Runs each book through autoToc and compares the result with a list built from the case's pairs.
// The offsets are searched for in the book and not written down, so a book can be edited without
// recounting them.
TEST(TitleFinderTest, EachLayoutGivesTheTitlesAReaderWants) {
  for (const TitleCase& c : titleCases()) {
    // The entries must read the same with either line end, while the offsets move: after "ACT
    // I\n\n\n" the first scene starts at byte 8, and with CR LF at byte 11.
    for (bool crlfEnds : {false, true}) {
      // Many books share this one test, so the trace is what tells which book and which line ends
      // a failure belongs to.
      SCOPED_TRACE(c.name + (crlfEnds ? ", CR LF" : ", LF"));
      const std::string book = crlfEnds ? crlf(c.book) : c.book;
      TocList expected;
      std::size_t from = 0;
      for (const auto& [line, entry] : c.entries) {
        // Heading strings such as "CHAPTER I\n" hold a line end themselves and have to be
        // converted along with the book, or they would not be found in its CR LF form. The entry
        // is left as it is, since it is a single line.
        const std::string wanted = crlfEnds ? crlf(line) : line;
        std::size_t at = book.find(wanted, from);
        // A hit counts only at the start of a line; "I\n", for one, also matches the tail of
        // "II\n". Offset 0 is a line start with no byte before it, so it is tested before book[at
        // - 1] is read. With CR LF the byte before a line is still '\n'.
        while (at != std::string::npos && at > 0 && book[at - 1] != '\n') {
          at = book.find(wanted, at + 1);
        }
        // This has to stop the test and not just report: npos would go on to be narrowed to 32
        // bits and added as an offset. It ends the whole test, so the cases after it do not run.
        ASSERT_NE(at, std::string::npos) << line;
        expected.add(static_cast<std::uint32_t>(at), entry);
        // Moving one byte past the hit lets a repeated heading, such as the second "Chapter i.",
        // find its next place and not the same one again.
        from = at + 1;
      }
      // Both sides are compared as complete text, so a missing entry, an extra one, a wrong offset
      // and a wrong title all fail here.
      EXPECT_EQ(autoToc(book), formatTocText(expected));
    }
  }
}

TEST(TitleFinderTest, GluedNotesAreCutOff) {
  // Square brackets are cut with a bare number, a mark or a number and its note, even when the
  // note is not closed; a bare "[12" without its bracket stays. Round brackets are cut only around
  // a short number or a mark, so "(12 - a note)" stays. Text after the note is kept: "Chapter
  // One[31 - A note.] The Mill" gives "Chapter One The Mill".
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"CHAPTER I.[8]", "CHAPTER I."},
      {"ON THE WEIR.[19]", "ON THE WEIR."},
      {"Chapter One[31 - In this edition the early text", "Chapter One"},
      {"Chapter One[31 - A note.] The Mill", "Chapter One The Mill"},
      {"The Mill[*]", "The Mill"},
      {"CHAPTER IX(*) -- THE WEIR", "CHAPTER IX -- THE WEIR"},
      {"The Mill(+)", "The Mill"},
      {"The Mill(12)", "The Mill"},
      {"THE MILL (12)", "THE MILL (12)"},
      {"The Mill(a)", "The Mill(a)"},
      {"The Mill(12 - a note)", "The Mill(12 - a note)"},
      // No note: set off by a space, no number, or a number too long.
      {"THE WEIR [12]", "THE WEIR [12]"},
      {"LITTLE MILL [THE OLD MILL]", "LITTLE MILL [THE OLD MILL]"},
      {"The Mill[a]", "The Mill[a]"},
      {"The Mill[12345]", "The Mill[12345]"},
      {"The Mill[12", "The Mill[12"},
      {"[1] The Mill", "[1] The Mill"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withoutGluedNotes(c.text), c.kept) << c.text;
  }
  // Every entry the finder's commands write is joined so: auto's, and
  // those `titles` writes.
  EXPECT_EQ(joinTitle("  CHAPTER I.[8]", "THE MILL"), "CHAPTER I. THE MILL");
  // With an empty title the heading comes back alone, with no stop or space added at its end.
  EXPECT_EQ(joinTitle("ON THE WEIR.[19]", ""), "ON THE WEIR.");
}

TEST(TitleFinderTest, NoteNumbersGluedToAWordAreTheNotesBelow) {
  const std::string book = join(
      {"The Mill of Orrin17\n\n", paragraph(3), "The Weir4\n\n", paragraph(3),
       "4. A note on the weir.\n", "17) A note on the mill.\n\n", "Orrin17\n"});
  const BookLines lines(book);
  const TitleSetting setting(lines, 0, lines.size(),
                             [](std::size_t) { return false; });
  const struct {
    std::string text;
    std::size_t line;
    std::size_t digits;
  } cases[] = {
      {"The Mill of Orrin17", 0, 2},
      {"The Weir4", 6, 1},
      {"Das Wehr\xC3\xBC"
       "17",
       0, 2},
      // No note of that number below, or none below the line.
      {"The Mill of Orrin18", 0, 0},
      {"Orrin17", 15, 0},
      // Numbers that are the heading's own.
      {"Chapter 17", 0, 0},
      {"Chapter17", 0, 0},
      {"A4", 0, 0},
      {"17", 0, 0},
      {"The Lane in 1887", 0, 0},
      {"Am 4.", 0, 0},
      {"LXXIV", 0, 0},
      {"The Mill of Orrin12345", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(setting.noteNumberAtEnd(c.text, c.line), c.digits) << c.text;
  }
}

TEST(TitleFinderTest, AnEntryIsCutAtASpaceOrADashBetweenWords) {
  const std::string emDash = "\xE2\x80\x94";
  // The limit counts bytes. In the first text it falls inside "HORSES", and the cut goes back to
  // the dash at byte 59. In the second and third the 63 bytes end right after a dash, which is
  // dropped. "MILL-" would fit in 60 bytes, but a hyphen is no place to cut, so that entry ends at
  // "AND".
  const struct {
    std::string text;
    std::string cut;
  } cases[] = {
      {"LECTURE I. THE MILL AND ITS WHEEL, AND THE WEIRS--THE LANES--HORSES",
       "LECTURE I. THE MILL AND ITS WHEEL, AND THE WEIRS--THE LANES"},
      {"Chapter I. The mill and its wheel, and the weirs" + emDash +
           "the lanes" + emDash + "horses",
       "Chapter I. The mill and its wheel, and the weirs" + emDash +
           "the lanes"},
      // The cut falls right after a dash: the dash goes with the words
      // after it.
      {"LECTURE I. THE MILL: ITS WHEELS, THE WEIRS, AND THE OLD LANES--HORSES",
       "LECTURE I. THE MILL: ITS WHEELS, THE WEIRS, AND THE OLD LANES"},
      // A hyphen is a word's own.
      {"CHAPTER I. THE MILL AND THE WEIR AND THE OLD LANE, AND MILL-WHEELS",
       "CHAPTER I. THE MILL AND THE WEIR AND THE OLD LANE, AND"},
      // The comma, semicolon or colon before the words cut off goes.
      {"Chapter xi. Containing the mill and the weir and the lanes, examples",
       "Chapter xi. Containing the mill and the weir and the lanes"},
      {"Chapter xii. Of the weir and the mill and the old lanes; horseman",
       "Chapter xii. Of the weir and the mill and the old lanes"},
      // A text of marks alone keeps them.
      {std::string(70, ','), std::string(1, ',')},
      {std::string(70, '-'), std::string(63, '-')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cutAtWordBoundary(c.text, 63, BookEncoding::kUtf8), c.cut)
        << c.text;
  }
}

TEST(TitleFinderTest, CjkMarksGiveWayWhereThatLetsAnEntryHoldItAll) {
  // Three characters of three bytes each, 9 bytes in all. The full-width colon and comma also take
  // three bytes each, so a space in place of one saves two.
  const std::string heading = "\xE7\xAC\xAC\xE4\xB8\x83\xE5\x9B\x9E";  // 第七回
  const std::string colon = "\xEF\xBC\x9A", comma = "\xEF\xBC\x8C";
  // Gives text without any marks or spaces, three bytes for each character, so that the two marks
  // put in by the test are the only places where room can be won.
  auto run = [](std::size_t characters) {  // 山水山...
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) {
      text += i % 2 == 0 ? "\xE5\xB1\xB1" : "\xE6\xB0\xB4";
    }
    return text;
  };
  // 66 bytes, 62 with a space for each mark.
  EXPECT_EQ(cutAtWordBoundary(heading + colon + run(9) + comma + run(8), 63,
                              BookEncoding::kUtf8),
            heading + " " + run(9) + " " + run(8));
  // Too long even so: the marks stay, the text is cut at a character.
  const std::string longer = heading + colon + run(9) + comma + run(10);
  // This text has 72 bytes and would still have 68 with spaces for its marks, so replacing them
  // gains nothing. The limit of 63 is 21 whole characters, which is why a plain substr gives the
  // expected cut without splitting one.
  EXPECT_EQ(cutAtWordBoundary(longer, 63, BookEncoding::kUtf8),
            longer.substr(0, 63));
  // A text that fits keeps its marks.
  const std::string shorter = heading + colon + run(4) + comma + run(4);
  // Only 39 bytes, so there is nothing to win by touching the marks.
  EXPECT_EQ(cutAtWordBoundary(shorter, 63, BookEncoding::kUtf8), shorter);
}

TEST(TitleFinderTest, ATitleIsJoinedAfterAStopOnlyWhereTheHeadingHasNone) {
  // The last character of the heading decides. After a letter or digit comes ". ", and this must
  // hold for letters beyond ASCII, as the Cyrillic heading shows; after a mark, be it a stop,
  // colon, bracket or dash, comes a space alone. A CJK character is the exception among letters
  // and takes just the space.
  const struct {
    std::string heading;
    std::string title;
    std::string entry;
  } cases[] = {
      {"CHAPTER I", "THE MILL", "CHAPTER I. THE MILL"},
      {"Kapitel 12", "Die M\xC3\xBChle", "Kapitel 12. Die M\xC3\xBChle"},
      {"\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 \xD0\xB2",  // Глава в
       "Title", "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 \xD0\xB2. Title"},
      // A mark of the heading's own ends it.
      {"CHAPTER I.", "THE MILL", "CHAPTER I. THE MILL"},
      {"CHAPTER ONE:", "The Mill", "CHAPTER ONE: The Mill"},
      {"- I -", "THE MILL", "- I - THE MILL"},
      {"[IV]", "THE MILL", "[IV] THE MILL"},
      {"(IV)", "THE MILL", "(IV) THE MILL"},
      {"\xE2\x80\x94 I \xE2\x80\x94", "THE MILL",
       "\xE2\x80\x94 I \xE2\x80\x94 THE MILL"},
      // A CJK heading's title after a space.
      {"\xE7\xAC\xAC\xE4\xB8\x83\xE5\x9B\x9E", "\xE5\xB1\xB1\xE6\xB0\xB4",
       "\xE7\xAC\xAC\xE4\xB8\x83\xE5\x9B\x9E \xE5\xB1\xB1\xE6\xB0\xB4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joinTitle(c.heading, c.title), c.entry) << c.heading;
  }
}

TEST(TitleFinderTest, AutosHeadingTextDropsItalicsMarksAndGluedNotes) {
  const BookLines lines(
      "  _Monday,  May 4._\nThe Weir of Orrin17\n\n17. A note.\n");
  FoundHeading monday;
  // Three things go at once: the spaces the line is set in by, the underscores around it, and one
  // of the two spaces after "Monday,". The full stop inside the underscores stays.
  EXPECT_EQ(headingEntryText(lines, monday, "  _Monday,  May 4._"),
            "Monday, May 4.");
  FoundHeading weir;
  weir.line = 1;
  // The count of digits applies to the end of the full line, "Orrin17". Cutting two characters
  // from whatever text is passed would turn the shorter match "The Weir" into "The We".
  weir.noteDigits = 2;
  EXPECT_EQ(headingEntryText(lines, weir, "The Weir of Orrin17"),
            "The Weir of Orrin");
  // A match that is not the whole line keeps its end.
  EXPECT_EQ(headingEntryText(lines, weir, "The Weir"), "The Weir");
}

TEST(TitleFinderTest, SpeakersAreTheNamesThatHeadAPlaysSpeeches) {
  // BRANNOC and Telva head three speeches each, Orrin just one. "CHAPTER I." with a line right
  // below it has the shape of a speaker's line too, but also comes once.
  const std::string play =
      join({speech("BRANNOC"), speech("Telva"), speech("BRANNOC"),
            speech("Telva"), speech("BRANNOC"), speech("Telva"),
            speech("Orrin"), "CHAPTER I.\nThe names of this line.\n\n"});
  const BookLines lines(play);
  // One speech is not enough, so Orrin and the chapter heading are left out. The names come back
  // in lower case, so that capitals in a speech and mixed case in a list of persons can be
  // matched.
  EXPECT_EQ(speakerNames(lines, 0, lines.size()),
            (std::set<std::string, std::less<>>{"brannoc", "telva"}));
  // Names that open their speeches, the speech run on after them.
  const std::string runIn =
      join({runInSpeech("BRANNOC."), runInSpeech("TELVA (softly)."),
            runInSpeech("OLD ORRIN."), runInSpeech("BRANNOC."),
            runInSpeech("MRS. ORRIN (at the door)."), runInSpeech("TELVA."),
            runInSpeech("BRANNOC."), runInSpeech("TELVA."),
            runInSpeech("OLD ORRIN."), runInSpeech("Brannoc."),
            runInSpeech("WEIR, said he.")});
  const BookLines runInLines(runIn);
  // "OLD ORRIN" and "MRS. ORRIN" both come out as the single name "orrin", without the words
  // before it, and the directions in brackets are no part of a name. "WEIR, said he." has a comma
  // after its capitals and comes once, so it gives none.
  EXPECT_EQ(speakerNames(runInLines, 0, runInLines.size()),
            (std::set<std::string, std::less<>>{"brannoc", "orrin", "telva"}));
  // A word alone with a full stop now and then, in prose, makes no play.
  std::string prose;
  // These 160 lines of prose make the three "Yes." lines below rare. Three is also the number of
  // speeches that makes BRANNOC a speaker in the short play above, so a count without regard to
  // the book's length would fail here.
  for (int i = 0; i < 40; ++i) prose += paragraph(4);
  prose += "Yes.\nShe said it again.\n\n";
  prose += "Yes.\nShe said it once more.\n\n";
  prose += "Yes.\nAnd once more.\n\n";
  // Nor do paragraphs that open with a word in capitals.
  for (int i = 0; i < 6; ++i) prose += "NOW the miller came. And then\n\n";
  const BookLines prosaic(prose);
  // The set must be wholly empty: a stray name in a novel could make a chapter's real title pass
  // for a list of persons on stage.
  EXPECT_TRUE(speakerNames(prosaic, 0, prosaic.size()).empty());
}

}  // namespace
}  // namespace leafmark
