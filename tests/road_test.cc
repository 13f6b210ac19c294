// The step-by-step road, suggest, leafmark, titles and pack, against
// auto; titles on a TOC edited by hand; the forms of levels on the command
// line. Run as a user runs them, on small books written for these tests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace leafmark {
namespace {

using testing::crlf;
using testing::endsWith;
using testing::ProgramRun;
using testing::runLeafmarkBinary;
using testing::writeBytes;

// Three LFs and 146 bytes in all, ending in a blank line, so that copies set one after another
// stay separate paragraphs. The expected offsets in the tests below count these bytes: changing a
// word here moves every entry after the first heading.
const char kProse[] =
    "The wind kept on over the grey water and the men at the oars said "
    "nothing\n"
    "at all, for there was nothing to say and the shore was still far "
    "away.\n\n";

// A paragraph that opens with the word "I", as a numeral does.
const char kFirstPerson[] =
    "I went down to the shore when the tide was out and found the boat "
    "there,\n"
    "on its side in the sand, with the oars still in it and no one near "
    "it.\n\n";

const char* const kNumbers[] = {"I", "II", "III", "IV"};

// The start line takes 52 bytes and its two LFs bring the body to offset 54, which is why the flat
// TOCs of books with LF line ends that open on a heading begin with 54. The end marker and the
// license heading after it give the programs text outside the body.
std::string book(const std::string& body) {
  return "*** START OF THIS PROJECT GUTENBERG EBOOK A TEST ***\n\n" + body +
         "*** END OF THIS PROJECT GUTENBERG EBOOK A TEST ***\n\n"
         "Section 1.  General Terms of Use\n\n";
}

// Chapters whose titles, below them, read as titles only because most of
// the family has one.
std::string mixedCaseTitlesBelow() {
  // The full stop and the lower-case words keep these from looking like headings by their
  // capitals. There must be one title for each of the four numerals the loop takes.
  const char* const titles[] = {
      "In the bay of the north.", "Taken on the morning tide.",
      "Away from the harbour wall.", "Home again at last."};
  std::string body;
  for (int i = 0; i < 4; ++i) {
    body += std::string("CHAPTER ") + kNumbers[i] + "\n\n" + titles[i] +
            "\n\n" + kProse + kProse + kProse;
  }
  return book(body);
}

// Titles on the heading line, longer than an entry holds.
std::string longTitlesOnTheLine() {
  // With "CHAPTER I -- " before it, the first title fits 59 characters up to "BY THE", and
  // "FLEET," would make 66, past the 63 an entry holds. The second fills exactly 63 at "WHICH", so
  // the two cover a cut short of the limit and one right on it.
  const char* const titles[] = {
      "WHY THE OLD KINGDOM OF THE NORTH, TAKEN BY THE FLEET, DID NOT RISE",
      "CONCERNING THE WAY TO GOVERN TOWNS OR LANDS WHICH LIVED UNDER LAWS",
      "OF THE NEW LANDS WHICH ARE WON BY ONE'S OWN ARMS AND SKILL ALONE",
      "OF THE LANDS WON BY THE ARMS OF OTHERS OR BY FORTUNE, AND LOST"};
  std::string body;
  for (int i = 0; i < 4; ++i) {
    body += std::string("CHAPTER ") + kNumbers[i] + " -- " + titles[i] +
            "\n\n" + kProse + kProse + kProse;
  }
  return book(body);
}

const char* const kCapitalTitles[] = {"THE PIER", "THE INN", "THE CHAPEL",
                                      "THE ROAD"};

// A contents list whose lines the chapters' pattern matches too.
std::string contentsListFirst() {
  std::string body = "CONTENTS\n\n";
  // These four lines take 20, 20, 24 and 21 bytes. After the 54 of the start line and the 10 of
  // "CONTENTS" with its blank line they end at 149, and the three LFs that follow put the first
  // real chapter at 152.
  for (int i = 0; i < 4; ++i) {
    body +=
        std::string("CHAPTER ") + kNumbers[i] + ". " + kCapitalTitles[i] + "\n";
  }
  body += "\n\n\n";
  for (int i = 0; i < 4; ++i) {
    // The same text as in the list above, so that only its place in the book tells a heading from
    // its contents line.
    body += std::string("CHAPTER ") + kNumbers[i] + ". " + kCapitalTitles[i] +
            "\n\n" + kProse + kProse + kProse;
  }
  return book(body);
}

// Bare numerals, one with a title on its line, so that the pattern also
// takes the paragraphs that open with "I".
std::string paragraphsThatOpenWithI() {
  const char* const headings[] = {"I", "II", "III. The Inn", "IV"};
  std::string body;
  for (const char* heading : headings) {
    // Prose comes before the paragraph that opens with "I", so that paragraph stands well away
    // from the heading. In the first chapter it begins at 54 + 4 + 146 = 204.
    body += std::string(heading) + "\n\n\n" + kProse + kFirstPerson + kProse;
  }
  return book(body);
}

// Chapters counted again in each book.
std::string chaptersInBooks() {
  std::string body;
  for (const char* number : {"I", "II"}) {
    body += std::string("BOOK ") + number + "\n\n";
    for (int c = 0; c < 3; ++c) {
      body += std::string("CHAPTER ") + kNumbers[c] + "\n\n" + kProse + kProse +
              kProse;
    }
  }
  return book(body);
}

// Adds nothing to its base, which holds dir_, the folder where each test writes its files and runs
// the programs.
class RoadTest : public testing::FolderRunTest {};

TEST_F(RoadTest, StepByStepGivesAutosDatabaseInEveryForm) {
  // Offsets are bytes in the book as written, with LF line ends. In the first case chapter II
  // stands at 54 + 11 for the heading and its blank line + 26 for the title and its own + 3 * 146
  // of prose = 529.
  const struct {
    std::string name;
    std::string book;
    std::string toc;      // what titles writes, flat
    std::string leftOut;  // what titles says it left out
  } cases[] = {
      {"mixed-case titles below", mixedCaseTitlesBelow(),
       "54 CHAPTER I. In the bay of the north.\r\n"
       "529 CHAPTER II. Taken on the morning tide.\r\n"
       "1007 CHAPTER III. Away from the harbour wall.\r\n"
       "1487 CHAPTER IV. Home again at last.\r\n",
       ""},
      {"long titles on the line", longTitlesOnTheLine(),
       "54 CHAPTER I -- WHY THE OLD KINGDOM OF THE NORTH, TAKEN BY THE\r\n"
       "573 CHAPTER II -- CONCERNING THE WAY TO GOVERN TOWNS OR LANDS WHICH\r\n"
       "1093 CHAPTER III -- OF THE NEW LANDS WHICH ARE WON BY ONE'S OWN "
       "ARMS\r\n"
       "1612 CHAPTER IV -- OF THE LANDS WON BY THE ARMS OF OTHERS OR BY\r\n",
       ""},
      {"a contents list first", contentsListFirst(),
       "152 CHAPTER I. THE PIER\r\n611 CHAPTER II. THE INN\r\n"
       "1070 CHAPTER III. THE CHAPEL\r\n1533 CHAPTER IV. THE ROAD\r\n",
       "left out 4 entries outside the body (front matter, contents list, "
       "license); --keep-outside keeps them\n"},
      {"paragraphs that open with I", paragraphsThatOpenWithI(),
       "54 I\r\n495 II\r\n937 III. The Inn\r\n1389 IV\r\n",
       "left out 4 entries of the suggested patterns on lines that are no "
       "headings, as auto leaves them out; an entry whose text is edited "
       "stays\n"},
      {"chapters in books", chaptersInBooks(),
       "54 BOOK I\r\n62 CHAPTER I\r\n511 CHAPTER II\r\n961 CHAPTER III\r\n"
       "1412 BOOK II\r\n1421 CHAPTER I\r\n1870 CHAPTER II\r\n"
       "2320 CHAPTER III\r\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(dir_.file("book.txt"), c.book);
    ProgramRun suggest = db({"suggest", "book.txt", "p.txt"});
    ASSERT_EQ(suggest.status, 0) << suggest.errors;
    // Writes TOC.book.txt into the folder. One run serves all three forms, since titles reads that
    // TOC and puts its own result in toc.txt.
    ProgramRun leafmark =
        runLeafmarkBinary({"-regexp", "p.txt", "book.txt"}, dir_.path());
    ASSERT_EQ(leafmark.status, 0) << leafmark.output;
    for (const char* form : {"flat", "indent", "path"}) {
      SCOPED_TRACE(form);
      ProgramRun titles = db(
          {"titles", "--levels", form, "book.txt", "TOC.book.txt", "toc.txt"});
      EXPECT_EQ(titles.status, 0) << titles.errors;
      // What was left out is told on the error stream while the status stays 0: it is a notice and
      // not a failure. The notice must be the same whatever the form of levels.
      EXPECT_EQ(titles.errors, c.leftOut);
      if (std::string(form) == "flat") {
        EXPECT_EQ(file("toc.txt"), c.toc);
      }
      // The name "Test" must be the same here and in the auto call, since the two databases are
      // compared byte for byte.
      ASSERT_EQ(db({"pack", "toc.txt", "Test", "road.hdb"}).status, 0);
      ASSERT_EQ(
          db({"auto", "--levels", form, "book.txt", "Test", "auto.hdb"}).status,
          0);
      EXPECT_EQ(file("road.hdb"), file("auto.hdb"));
    }
  }
}

TEST_F(RoadTest, TitlesKeepWhatTheFinderDidNotFindAndWhatWasEdited) {
  const std::string text = mixedCaseTitlesBelow();
  writeBytes(dir_.file("book.txt"), text);
  // Gives the offset of the first line that ends in these words. The LF keeps "CHAPTER I" from
  // matching the opening of "CHAPTER II".
  auto at = [&](const std::string& line) {
    return std::to_string(text.find(line + "\n"));
  };
  // A line of prose a pattern of one's own found, cut to an entry as
  // leafmark cuts it: titles cuts it at a word.
  const std::string line(kProse, std::string(kProse).find('\n'));
  const std::string offset = std::to_string(text.find(line));
  // The prose entry is cut at 63 characters, in the middle of "said", and ends "oars sa". The
  // expected output ends at "oars", which shows that titles goes back to the line in the book and
  // cuts it again at a word. A renamed heading still gains its title, while one that has a title
  // already is left alone.
  writeBytes(dir_.file("toc.txt"),
             at("CHAPTER I") + " CHAPTER I\n" +                // as found
                 offset + " " + line.substr(0, 63) + "\n" +    // found so
                 at("CHAPTER II") + " Chapter Two\n" +         // renamed
                 at("CHAPTER III") + " CHAPTER III. Mine\n");  // titled
  ProgramRun run = db({"titles", "book.txt", "toc.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(
      run.output,
      at("CHAPTER I") + " CHAPTER I. In the bay of the north.\r\n" + offset +
          " The wind kept on over the grey water and the "
          "men at the oars\r\n" +
          at("CHAPTER II") + " Chapter Two. Taken on the morning tide.\r\n" +
          at("CHAPTER III") + " CHAPTER III. Mine\r\n");
}

TEST_F(RoadTest, TitlesLeaveOutOnlyWhatAutoLeavesOut) {
  // Asked, the contents list's entries stay, titled entry by entry.
  writeBytes(dir_.file("book.txt"), contentsListFirst());
  ASSERT_EQ(db({"suggest", "book.txt", "p.txt"}).status, 0);
  ASSERT_EQ(
      runLeafmarkBinary({"-regexp", "p.txt", "book.txt"}, dir_.path()).status,
      0);
  // With no third file name, titles prints the TOC. It must equal what leafmark wrote, because
  // every line here carries its title already and so no entry changes.
  ProgramRun kept =
      db({"titles", "--keep-outside", "book.txt", "TOC.book.txt"});
  EXPECT_EQ(kept.status, 0) << kept.errors;
  EXPECT_EQ(kept.errors, "");
  EXPECT_EQ(kept.output, file("TOC.book.txt"));

  // An entry of the suggested pattern on a line that is no heading goes,
  // as it is; edited, it stays. A heading's second entry goes.
  const std::string text = paragraphsThatOpenWithI();
  writeBytes(dir_.file("book.txt"), text);
  ASSERT_EQ(db({"suggest", "book.txt", "p.txt"}).status, 0);
  // The patterns given twice make leafmark list each matched line twice, which yields the second
  // entries this part needs.
  writeBytes(dir_.file("p2.txt"), file("p.txt") + file("p.txt"));
  ASSERT_EQ(
      runLeafmarkBinary({"-regexp", "p2.txt", "book.txt"}, dir_.path()).status,
      0);
  const std::string first = std::to_string(text.find("I went down"));
  std::string toc = file("TOC.book.txt");
  // The text is the paragraph's first line cut at 63 characters, inside the word "boat", as
  // leafmark leaves it.
  const std::string stray =
      first +
      " I went down to the shore when the tide was out and found the bo";
  // Stops the test here if the entry is absent; replace() would otherwise throw on the npos that
  // find() returns.
  ASSERT_NE(toc.find(stray + "\r\n"), std::string::npos) << toc;
  // Edits just the first of this line's two entries. The four paragraphs have eight entries
  // between them, so seven are left out as untouched and the edited one stays. The four headings
  // each lose their second entry.
  toc.replace(toc.find(stray), stray.size(), first + " I went down");
  writeBytes(dir_.file("toc.txt"), toc);
  ProgramRun run = db({"titles", "book.txt", "toc.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "54 I\r\n" + first + " I went down\r\n" +
                            "495 II\r\n937 III. The Inn\r\n1389 IV\r\n");
  EXPECT_EQ(run.errors,
            "left out 7 entries of the suggested patterns on lines that are "
            "no headings, as auto leaves them out; an entry whose text is "
            "edited stays\n"
            "left out 4 entries of the suggested patterns on the line of a "
            "heading that has its entry, as auto leaves them out; an entry "
            "whose text is edited stays\n");
}

TEST_F(RoadTest, EachFormOfLevelsOnTheCommandLine) {
  // CR LF line ends shift the offsets from those of the test above: two more bytes before the body
  // give 56, and "BOOK I" with its blank line takes 10 bytes, so the first chapter is at 66 where
  // it was at 62.
  writeBytes(dir_.file("book.txt"), crlf(chaptersInBooks()));
  ASSERT_EQ(db({"suggest", "book.txt", "p.txt"}).status, 0);
  const std::string hint = "Try 'leafmark-db --help' for more information.\n";
  const struct {
    std::string form;
    std::string toc;
  } cases[] = {
      {"flat",
       "56 BOOK I\r\n66 CHAPTER I\r\n526 CHAPTER II\r\n987 CHAPTER III\r\n"
       "1449 BOOK II\r\n1460 CHAPTER I\r\n1920 CHAPTER II\r\n"
       "2381 CHAPTER III\r\n"},
      {"indent",
       "56 BOOK I\r\n66   CHAPTER I\r\n526   CHAPTER II\r\n"
       "987   CHAPTER III\r\n1449 BOOK II\r\n1460   CHAPTER I\r\n"
       "1920   CHAPTER II\r\n2381   CHAPTER III\r\n"},
      {"path",
       "56 BOOK I\r\n66 BOOK I / CHAPTER I\r\n526 BOOK I / CHAPTER II\r\n"
       "987 BOOK I / CHAPTER III\r\n1449 BOOK II\r\n"
       "1460 BOOK II / CHAPTER I\r\n1920 BOOK II / CHAPTER II\r\n"
       "2381 BOOK II / CHAPTER III\r\n"},
  };
  // Made once, before the loop, since a second mkdir of the same folder would fail. Each form then
  // writes its database over the one before.
  ASSERT_EQ(::mkdir(dir_.file("out").c_str(), 0755), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    ProgramRun made =
        db({"auto", "--levels", c.form, "book.txt", "Test", "auto.hdb"});
    EXPECT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(db({"unpack", "auto.hdb"}).output, c.toc);
    ProgramRun library = db({"auto", "--levels", c.form, "--report", "r.tsv",
                             "-o", "out", "book.txt"});
    EXPECT_EQ(library.status, 0) << library.errors;
    // The library form names a database after its book, so the single-book run it is compared with
    // passes "book.txt" as the title too.
    EXPECT_EQ(file("out/book.txt.hdb"), [&] {
      db({"auto", "--levels", c.form, "book.txt", "book.txt", "one.hdb"});
      return file("one.hdb");
    }());
    // The levels, then the check and the warnings' words.
    EXPECT_TRUE(endsWith(file("r.tsv"), "\t12221222\tok\t\n"));
    ProgramRun tried = db({"try", "--levels", c.form, "book.txt", "p.txt"});
    EXPECT_EQ(tried.status, 0) << tried.errors;
    EXPECT_NE(tried.output.find("TOC as titles --levels " + c.form +
                                " would make it, 8 entries:\n"),
              std::string::npos)
        << tried.output;
  }
  // With no option, auto and the library form give the flat TOC.
  ASSERT_EQ(db({"auto", "book.txt", "Test", "plain.hdb"}).status, 0);
  ASSERT_EQ(
      db({"auto", "--levels", "flat", "book.txt", "Test", "flat.hdb"}).status,
      0);
  EXPECT_EQ(file("plain.hdb"), file("flat.hdb"));
  EXPECT_EQ(db({"unpack", "plain.hdb"}).output, cases[0].toc);
  ProgramRun tried = db({"try", "book.txt", "p.txt"});
  EXPECT_NE(tried.output.find("TOC as leafmark would write it, 8 entries:\n"),
            std::string::npos);

  // Each command that takes the option must refuse a bad word with status 2 and put its own name,
  // args[0], in the message.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"auto", "--levels", "tree", "book.txt", "Test", "x.hdb"},
           {"titles", "--levels", "tree", "book.txt", "toc.txt"},
           {"try", "--levels", "tree", "book.txt", "p.txt"}}) {
    SCOPED_TRACE(args[0]);
    ProgramRun run = db(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "leafmark-db: " + args[0] +
                              ": --levels needs flat|indent|path, not "
                              "'tree'\n" +
                              hint);
  }
  // The words are matched by case, so "Indent" is refused though "indent" is a form. This also
  // covers the check in the library form of auto.
  ProgramRun library =
      db({"auto", "--levels", "Indent", "-o", "out", "book.txt"});
  EXPECT_EQ(library.status, 2);
  EXPECT_EQ(library.errors,
            "leafmark-db: auto: --levels needs flat|indent|path, not "
            "'Indent'\n" +
                hint);
  // A refused option must stop auto before it writes a database.
  EXPECT_FALSE(testing::fileExists(dir_.file("x.hdb")));
}

}  // namespace
}  // namespace leafmark
