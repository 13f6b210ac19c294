// The heading finder on numbered headings: numbers spelled out in words
// the tables read only by rule, families known by their heading word and
// layout, numbers of other scripts, numerals set off by marks, and counts
// carried on in a second style; each case a small book written for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "test_support.h"
#include "toc/pattern_file.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

using testing::autoToc;
using testing::crlf;
using testing::headingOffset;

// A paragraph of prose: long lines, which are never headings.
std::string prose(int lines) {
  return testing::paragraphOf(
      "The lamps went out along the quay one by one and the ferry lay "
      "still\n",
      lines);
}

// A chapter's worth of prose after a heading block.
std::string section(const std::string& heading) {
  return heading + "\n\n" + prose(4) + prose(3);
}

const char kFrontMatter[] =
    "The Project Gutenberg EBook of A Numbered Book\n\n"
    "*** START OF THIS PROJECT GUTENBERG EBOOK A NUMBERED BOOK ***\n\n\n";

const char kLicense[] =
    "*** END OF THIS PROJECT GUTENBERG EBOOK A NUMBERED BOOK ***\n\n"
    "Section 1.  General Terms of Use\n\n";

// A book of front matter, the sections of `headings` and the licence.
std::string bookOf(const std::vector<std::string>& headings) {
  std::string book = kFrontMatter;
  for (const std::string& heading : headings) book += section(heading);
  return book + kLicense;
}

struct Heading {
  std::string line;   // the heading line as in the book, found by search
  std::string entry;  // the TOC entry it must give
};

struct BookCase {
  std::string name;  // the rule the case shows
  std::string book;  // LF line ends
  std::vector<Heading> headings;
};

// Each heading as its own entry.
std::vector<Heading> entriesOf(const std::vector<std::string>& headings) {
  std::vector<Heading> entries;
  for (const std::string& heading : headings) {
    entries.push_back({heading + "\n", heading});
  }
  return entries;
}

BookCase sameEntries(const std::string& name,
                     const std::vector<std::string>& headings) {
  return {name, bookOf(headings), entriesOf(headings)};
}

const char* const kLetterNumerals[] = {"I", "II", "III", "IV", "V", "VI"};

std::vector<BookCase> bookCases() {
  std::vector<BookCase> cases;
  cases.push_back(sameEntries(
      "compound ordinals in one word, two spellings of one tens word",
      {"NITTONDE KAPITLET", "TJUGONDE KAPITLET", "TJUGOF\xC3\x96RSTA KAPITLET",
       "TJUGUANDRA KAPITLET", "TJUGOTREDJE KAPITLET"}));
  cases.push_back(sameEntries(
      "compound ordinals of two words, tens then units",
      {"Rozdzia\xC5\x82 dziewi\xC4\x99tnasty", "Rozdzia\xC5\x82 dwudziesty",
       "Rozdzia\xC5\x82 dwudziesty pierwszy",
       "Rozdzia\xC5\x82 dwudziesty drugi"}));
  {
    // The heading word's family takes the line whose word no table reads,
    // set as its lines are; lines of the same words set otherwise stay
    // text.
    std::string book = bookOf({"Chapter One", "Chapter Two", "Chapter Three",
                               "Chapter Quazzle", "Chapter Four"});
    book.insert(book.find("Chapter Four"),
                "Chapter notes\nwere kept in a drawer by the stove, and the "
                "ferryman read them\n\nChapter quazzle\n\n" +
                    prose(3));
    cases.push_back({"a family is its heading word and its layout", book,
                     entriesOf({"Chapter One", "Chapter Two", "Chapter Three",
                                "Chapter Quazzle", "Chapter Four"})});
  }
  // A heading word the vocabulary knows and words no table reads as a
  // number in the number's place, on every line: a family by the word and
  // its layout, three lines being enough.
  cases.push_back(
      sameEntries("a known heading word and numbers that never read",
                  {"Chapter Onzo", "Chapter Twarn", "Chapter Threll"}));
  cases.push_back(
      sameEntries("numbers that never read before a known heading word",
                  {"EINZA KAPITEL", "ZWOTTA KAPITEL", "DREIMA KAPITEL"}));
  // Words of no language the finder knows: the family is found by the
  // word its lines end with.
  cases.push_back(
      sameEntries("ordinals no table holds before one recurring word",
                  {"Ondala vorn", "Tremi vorn", "Paskoj vorn", "Olenu vorn",
                   "Imbraska vorn"}));
  cases.push_back(sameEntries(
      "ordinals no table holds before one recurring word, a title after",
      {"Ondala vorn: The Pier", "Tremi vorn - The Inn",
       "Paskoj vorn: The Chapel", "Olenu vorn: The Ferry"}));
  cases.push_back(sameEntries(
      "a number word no table reads before the heading word, 8-bit",
      {"Erstes Kapitel", "Zweites Kapitel", "Drittes Kapitel",
       "Vrummtes Kapitel", "F\xFCnftes Kapitel", "Zalgtes Kapitel"}));
  {
    // Verse set without blank lines but around its headings: every short
    // line is a candidate, and lines of the verse that open alike, one in
    // each poem, are no family of headings. Finnish ordinals of the old
    // style, 8-bit.
    const std::vector<std::string> headings = {
        "  Yhdeks\xE4stoista runo", "  Kahdeskymmenes runo",
        "  Yhdeskolmatta runo", "  Kahdeskolmatta runo",
        "  Kolmaskolmatta runo"};
    std::string book = kFrontMatter;
    for (std::size_t h = 0; h < headings.size(); ++h) {
      book += "\n" + headings[h] + "\n\n";
      for (int i = 0; i < 100; ++i) {
        book += "  laulan vanhan virren vierell\xE4,\n  kulki koski\n";
        // "Vorlan aansassa.", "Vorlan bansassa." ...
        if (i == 30) {
          book += "  Vorlan " + std::string(1, static_cast<char>('a' + h)) +
                  "ansassa.\n";
        }
      }
    }
    book += kLicense;
    std::vector<Heading> entries;
    for (const std::string& heading : headings) {
      entries.push_back({heading, heading.substr(2)});
    }
    cases.push_back(
        {"verse without blank lines but around its headings, words first", book,
         entries});
  }
  {
    // Chinese numerals between a mark of order and the word they count,
    // digit by digit past ninety-nine; the text in lines of no case.
    const std::string text =
        "\xE5\xB1\xB1\xE6\xB0\xB4\xE4\xB9\x8B\xE9\x96\x93\xE6\x9C"
        "\x89\xE4\xB8\x80\xE5\xB0\x8F\xE6\x9D\x91\xEF\xBC\x8C\xE6"
        "\x9D\x91\xE4\xB8\xAD\xE4\xBA\xBA\xE5\xAE\xB6\xE7\x9A\x86"
        "\xE4\xBB\xA5\xE6\x8D\x95\xE9\xAD\x9A\xE7\x82\xBA\xE6\xA5"
        "\xAD\xE3\x80\x82\n";
    const std::string paragraph =
        "\xE3\x80\x80\xE3\x80\x80" + text + text + text + "\n";
    const std::vector<std::string> headings = {
        "\xE7\xAC\xAC\xE4\xB9\x9D\xE5\x8D\x81\xE5\x85\xAB\xE5\x9B\x9E"
        "\xEF\xBC\x9A\xE5\xB1\xB1\xE6\x9D\x91",  // 第九十八回：山村
        "\xE7\xAC\xAC\xE4\xB9\x9D\xE5\x8D\x81\xE4\xB9\x9D\xE5\x9B\x9E"
        "\xEF\xBC\x9A\xE6\xB0\xB4\xE9\x96\x93",  // 第九十九回：水間
        "\xE7\xAC\xAC\xE4\xB8\x80\xE2\x97\x8B\xE2\x97\x8B\xE5\x9B\x9E"
        "\xEF\xBC\x9A\xE6\x8D\x95\xE9\xAD\x9A",  // 第一○○回：捕魚
        "\xE7\xAC\xAC\xE4\xB8\x80\xE2\x97\x8B\xE4\xB8\x80\xE5\x9B\x9E"
        "\xEF\xBC\x9A\xE5\xB0\x8F\xE6\x9D\x91"};  // 第一○一回：小村
    std::string book = "\n";
    for (const std::string& heading : headings) {
      book += heading + "\n\n" + paragraph + paragraph + paragraph;
    }
    cases.push_back({"Chinese numerals between a mark of order and its word",
                     book, entriesOf(headings)});
  }
  cases.push_back(
      sameEntries("digits between a mark of order and its word, with a title",
                  {"\xE7\xAC\xAC\xEF\xBC\x91\xE7\xAB\xA0 Vorn",  // 第１章
                   "\xE7\xAC\xAC\xEF\xBC\x92\xE7\xAB\xA0 Talsk",
                   "\xE7\xAC\xAC\xEF\xBC\x93\xE7\xAB\xA0 Murre"}));
  // Numbers no table lists, read by rule: Danish ordinals counted in
  // twenties, Latin ones with a unit taken from the tens or after them.
  cases.push_back(sameEntries(
      "Danish ordinals in twenties, read by rule",
      {"Halvtredsindstyvende Kapitel", "Enoghalvtredsindstyvende Kapitel",
       "Tooghalvtredsindstyvende Kapitel", "Treoghalvtredsindstyvende Kapitel",
       "Fireoghalvtredsindstyvende Kapitel"}));
  cases.push_back(sameEntries(
      "Latin ordinals past ten, read by rule",
      {"CAPUT DUODEVICESIMUM", "CAPUT UNDEVICESIMUM", "CAPUT VICESIMUM",
       "CAPUT VICESIMUM PRIMUM", "CAPUT VICESIMUM SECUNDUM"}));
  // A bare number's title in capitals that runs onto a second line is a
  // heading, not a numbered paragraph; the entry is its first line.
  cases.push_back(
      {"a bare number's title in capitals on two lines",
       bookOf({"I. THE FERRY AT THE MILL.", "II. THE WEIR.",
               "III. THE DIFFERENCES OF THE FERRIES AND THE LIMITS OF THE "
               "QUAY OF\nTHE TOWN.",
               "IV. THE INN.", "V. THE CHAPEL."}),
       {{"I. THE FERRY", "I. THE FERRY AT THE MILL."},
        {"II. THE WEIR", "II. THE WEIR."},
        {"III. THE DIFF",
         "III. THE DIFFERENCES OF THE FERRIES AND THE LIMITS OF THE QUAY"},
        {"IV. THE INN", "IV. THE INN."},
        {"V. THE CHAPEL", "V. THE CHAPEL."}}});
  // A bare number and one word, the same on every line: the word is the
  // heading word after the number, and the title stands below; one word
  // that differs from line to line is a title.
  cases.push_back({"the same word after bare numbers, the title below",
                   bookOf({"I. FEJEZET\n\nTHE PIER", "II. FEJEZET\n\nTHE INN",
                           "III. FEJEZET\n\nTHE CHAPEL"}),
                   {{"I. FEJEZET\n", "I. FEJEZET. THE PIER"},
                    {"II. FEJEZET\n", "II. FEJEZET. THE INN"},
                    {"III. FEJEZET\n", "III. FEJEZET. THE CHAPEL"}}});
  cases.push_back({"the same small word after bare numbers",
                   bookOf({"1. nodala\n\nTHE PIER", "2. nodala\n\nTHE INN",
                           "3. nodala\n\nTHE CHAPEL"}),
                   {{"1. nodala\n", "1. nodala. THE PIER"},
                    {"2. nodala\n", "2. nodala. THE INN"},
                    {"3. nodala\n", "3. nodala. THE CHAPEL"}}});
  cases.push_back(sameEntries("one word after bare numbers, a title each",
                              {"I. VORN", "II. TALSK", "III. MURRE"}));
  {
    // Divisions in words no table holds, over counts of them: the lines of
    // each stand right above a count's heading, with no text of their own.
    std::string book = kFrontMatter;
    std::vector<std::string> headings;
    int kitab = 0, bolum = 0;
    for (const char* part : {"ONDALA KASIM", "TREMI KASIM", "PASKO KASIM"}) {
      headings.push_back(part);
      book += std::string(part) + "\n\n";
      for (int k = 0; k < 2; ++k) {
        headings.push_back(std::to_string(++kitab) + ". KITAB");
        book += headings.back() + "\n\n";
        for (int c = 0; c < 2; ++c) {
          headings.push_back(std::to_string(++bolum) + ". BOLUM");
          book += section(headings.back());
        }
      }
    }
    cases.push_back({"divisions of words no table holds over counts",
                     book + kLicense, entriesOf(headings)});
  }
  // Letters as numerals: Greek after a keraia, with a title on the line;
  // Hebrew with none, three chapters; Armenian capitals.
  cases.push_back(sameEntries(
      "Greek letters as numerals, a title on the line",
      {"\xCE\x9A\xCE\x95\xCE\xA6\xCE\x91\xCE\x9B\xCE\x91\xCE\x99\xCE\x9F "
       "\xCE\x91': Vorn",  // ΚΕΦΑΛΑΙΟ Α': Vorn
       "\xCE\x9A\xCE\x95\xCE\xA6\xCE\x91\xCE\x9B\xCE\x91\xCE\x99\xCE\x9F "
       "\xCE\x92': Talsk",
       "\xCE\x9A\xCE\x95\xCE\xA6\xCE\x91\xCE\x9B\xCE\x91\xCE\x99\xCE\x9F "
       "\xCE\x93': Murre"}));
  cases.push_back(sameEntries("Hebrew letters as numerals, three chapters",
                              {"\xD7\xA4\xD7\xA8\xD7\xA7 \xD7\x90",  // פרק א
                               "\xD7\xA4\xD7\xA8\xD7\xA7 \xD7\x91",  // פרק ב
                               "\xD7\xA4\xD7\xA8\xD7\xA7 \xD7\x92"}));  // פרק ג
  cases.push_back(sameEntries(
      "Armenian letters as numerals",
      {"\xD4\xB3\xD4\xBC\xD5\x88\xD5\x92\xD4\xBD \xD4\xB1",     // ԳԼՈՒԽ Ա
       "\xD4\xB3\xD4\xBC\xD5\x88\xD5\x92\xD4\xBD \xD4\xB2",     // ԳԼՈՒԽ Բ
       "\xD4\xB3\xD4\xBC\xD5\x88\xD5\x92\xD4\xBD \xD4\xB3"}));  // ԳԼՈՒԽ Գ
  // Chinese numerals alone before an ideographic comma, with a title on
  // the line or none.
  cases.push_back(sameEntries("Chinese numerals before an ideographic comma",
                              {"\xE4\xB8\x80\xE3\x80\x81",     // 一、
                               "\xE4\xBA\x8C\xE3\x80\x81",     // 二、
                               "\xE4\xB8\x89\xE3\x80\x81",     // 三、
                               "\xE5\x9B\x9B\xE3\x80\x81"}));  // 四、
  cases.push_back(sameEntries(
      "Chinese numerals before an ideographic comma and a title",
      {"\xE4\xB8\x80\xE3\x80\x81\xE5\xB1\xB1\xE6\x9D\x91",  // 一、山村
       "\xE4\xBA\x8C\xE3\x80\x81\xE6\xB0\xB4",              // 二、水
       "\xE4\xB8\x89\xE3\x80\x81\xE6\x9D\x91"}));  // 三、村  // 十二、村
  cases.push_back(
      sameEntries("digits and the word they count with no mark of order",
                  {"1\xEC\x9E\xA5", "2\xEC\x9E\xA5",  // 1장 2장
                   "3\xEC\x9E\xA5 Vorn", "4\xEC\x9E\xA5 Talsk"}));
  cases.push_back(
      sameEntries("the Korean mark of order, digits and the word they count",
                  {"\xEC\xA0\x9C"
                   "1\xEC\x9E\xA5",
                   "\xEC\xA0\x9C"
                   "2\xEC\x9E\xA5",  // 제1장
                   "\xEC\xA0\x9C"
                   "3\xEC\x9E\xA5",
                   "\xEC\xA0\x9C"
                   "4\xEC\x9E\xA5"}));
  cases.push_back(sameEntries(
      "bare numbers in another script's digits",
      {"\xD9\xA1", "\xD9\xA2", "\xD9\xA3", "\xD9\xA4"}));  // ١ ٢ ٣ ٤
  cases.push_back(sameEntries(
      "dated lines, the days in another script's digits",
      {"Ob \xE0\xA5\xA9. Telm", "Ob \xE0\xA5\xAF. Telm",       // ३ ९
       "Ob \xE0\xA5\xA8\xE0\xA5\xA6. Telm",                    // २०
       "Ob \xE0\xA5\xA8. Quarn", "Ob \xE0\xA5\xAB. Quarn"}));  // २ ५
  cases.push_back(sameEntries(
      "a word no table holds and numbers in another script's digits",
      {"Adhyaro \xE0\xA5\xA7", "Adhyaro \xE0\xA5\xA8",     // १ २
       "Adhyaro \xE0\xA5\xA9", "Adhyaro \xE0\xA5\xAA"}));  // ३ ४
  {
    // A line's length is read in characters: headings in Devanagari, of a
    // word no table holds, its numbers in the script's digits and titles
    // of invented words, more bytes than a heading's line holds but fewer
    // characters.
    const std::string word =
        "\xE0\xA4\x85\xE0\xA4\xA7\xE0\xA5\x8D"
        "\xE0\xA4\xAF\xE0\xA4\xBE\xE0\xA4\xAF";  // अध्याय
    // "कालोमी नरतस", and "दरी कालो" that the entry's cut leaves out.
    const std::string kept =
        "\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\xB2\xE0\xA5\x8B\xE0\xA4\xAE"
        "\xE0\xA5\x80 \xE0\xA4\xA8\xE0\xA4\xB0\xE0\xA4\xA4\xE0\xA4\xB8";
    const std::string cut =
        " \xE0\xA4\xA6\xE0\xA4\xB0\xE0\xA5\x80 \xE0\xA4\x95\xE0\xA4\xBE"
        "\xE0\xA4\xB2\xE0\xA5\x8B";
    std::vector<std::string> headings;
    for (const char* digit : {"\xE0\xA5\xA7", "\xE0\xA5\xA8", "\xE0\xA5\xA9",
                              "\xE0\xA5\xAA"}) {  // १ २ ३ ४
      headings.push_back(word + " " + digit + ": " + kept + cut);
    }
    // Each entry is cut at a word.
    std::vector<Heading> entries;
    for (const std::string& heading : headings) {
      entries.push_back({heading + "\n", heading.substr(0, heading.find(cut))});
    }
    cases.push_back({"lines long in bytes, short in characters",
                     bookOf(headings), entries});
  }
  {
    // One count in two styles, in a book whose bare numerals also number
    // the parts of each chapter: the numbers that carry the count on,
    // their titles on the line, are chapters; those alone are parts.
    const char* const kRomans[] = {"I", "II", "III", "IV", "V", "VI"};
    const char* const kPlaces[] = {"THE PIER",  "THE INN",  "THE CHAPEL",
                                   "THE FERRY", "THE MILL", "THE BRIDGE"};
    std::string book = kFrontMatter;
    std::vector<Heading> entries;
    for (int i = 0; i < 6; ++i) {
      const std::string heading =
          i < 3 ? std::string("ADVENTURE ") + kRomans[i] + ". " + kPlaces[i]
                : std::string(kRomans[i]) + ". " + kPlaces[i];
      book += heading + "\n\n\n" + prose(2);
      for (int part = 0; part < 3; ++part) {
        book += std::string(kRomans[part]) + ".\n\n" + prose(3);
      }
      entries.push_back({heading, heading});
    }
    book += kLicense;
    cases.push_back({"one count in two styles, bare numerals for the parts",
                     book, entries});
  }
  {
    // A short book of one-paragraph chapters: numbers that count up are
    // its headings, though each section is a paragraph of one line.
    const char* const kNames[] = {"The Pier",  "The Inn",  "The Chapel",
                                  "The Ferry", "The Mill", "The Bridge",
                                  "The Road"};
    for (const bool blankBetween : {true, false}) {
      std::string book = kFrontMatter;
      std::vector<std::string> headings;
      for (int i = 0; i < 7; ++i) {
        headings.push_back("CHAPTER " + std::to_string(i + 1) + ". " +
                           kNames[i]);
        book += headings.back() + (blankBetween ? "\n\n" : "\n") +
                "The ferryman rowed the sisters over and went home again in "
                "the rain.\n\n";
      }
      book += kLicense;
      cases.push_back({std::string("a short book of one-paragraph chapters") +
                           (blankBetween ? "" : ", no gap below the heading"),
                       book, entriesOf(headings)});
    }
  }
  {
    // The same in parts, the count of chapters starting again in each: the
    // chapters' lines and numbers repeat from part to part, and are no
    // list.
    const char* const kNames[] = {"The Pier", "The Inn", "The Chapel",
                                  "The Ferry"};
    const char* const kParts[] = {"PART I", "PART II", "PART III"};
    for (const bool blankBetween : {true, false}) {
      std::string book = kFrontMatter;
      std::vector<Heading> entries;
      for (const char* part : kParts) {
        book += std::string(part) + "\n\n";
        entries.push_back({std::string(part) + "\n", part});
        for (int i = 0; i < 4; ++i) {
          const std::string heading =
              "CHAPTER " + std::to_string(i + 1) + ". " + kNames[i];
          book += heading + (blankBetween ? "\n\n" : "\n") +
                  "The ferryman rowed the sisters over and went home again "
                  "in the rain.\n\n";
          entries.push_back({heading + "\n", heading});
        }
      }
      book += kLicense;
      cases.push_back(
          {std::string("a short book of one-paragraph chapters in parts") +
               (blankBetween ? "" : ", no gap below the heading"),
           book, entries});
    }
  }
  {
    // A list of the chapters, a line on each, with no heading of its own:
    // its lines are printed again over the chapters, and are no chapters.
    std::string book = kFrontMatter;
    std::vector<std::string> headings;
    for (int i = 1; i <= 4; ++i) {
      headings.push_back("CHAPTER " + std::to_string(i) + ". A Crossing");
      book += headings.back() + "\nIn which the ferry goes over once more.\n\n";
    }
    book += "\n\n";
    for (const std::string& heading : headings) book += section(heading);
    book += kLicense;
    std::vector<Heading> entries;
    for (const std::string& heading : headings) {
      entries.push_back({heading + "\n\n", heading});
    }
    cases.push_back(
        {"a list of the chapters, a line on each, no heading", book, entries});
  }
  {
    // Such a list in parts, each part's count starting again: a list all
    // the same, its lines printed again over the chapters.
    std::string list, chapters;
    std::vector<Heading> entries;
    for (const char* part : {"PART I", "PART II"}) {
      list += std::string(part) + "\n\n";
      chapters += section(part);
      entries.push_back({std::string(part) + "\n\nThe lamps", part});
      for (int i = 1; i <= 3; ++i) {
        const std::string heading =
            "CHAPTER " + std::to_string(i) + ". A Crossing";
        list += heading + "\nIn which the ferry goes over once more.\n\n";
        chapters += section(heading);
        entries.push_back({heading + "\n\n", heading});
      }
    }
    cases.push_back({"a list of the chapters in parts, a line on each",
                     kFrontMatter + list + "\n\n" + chapters + kLicense,
                     entries});
  }
  {
    // A bare numeral's title long enough to make its line longer than a
    // heading's, set as the others are; and a numbered sentence as long,
    // which stays text.
    const std::vector<std::string> headings = {
        "I. The Pier", "II. The Inn",
        "III. How the ferryman crossed the water at night, and how he came "
        "back at dawn",
        "IV. The Chapel"};
    std::string book = kFrontMatter;
    for (const std::string& heading : headings) {
      book += "\n\n" + section(heading);
      if (heading[1] == 'I') {
        book +=
            "5. The ferryman crossed the water at night and came back at "
            "dawn alone.\n\n" +
            prose(3);
      }
    }
    book += kLicense;
    std::vector<Heading> entries = entriesOf(headings);
    // The entry is cut at a word, in the bytes an entry holds.
    entries[2].entry =
        "III. How the ferryman crossed the water at night, and how he";
    cases.push_back({"a bare numeral with a long title, set as the others are",
                     book, entries});
  }
  {
    // A roman numeral a scanner misread, a small "l" for an "I": one of
    // the count where it carries the number before it on, text elsewhere.
    std::string book =
        bookOf({"I\n\nTHE PIER", "II\n\nTHE INN", "IIl\n\nTHE CHAPEL",
                "IV\n\nTHE FERRY", "Xl\n\nTHE WRONG PAGE", "V\n\nTHE MILL"});
    cases.push_back({"a roman numeral with a scanner's slip",
                     book,
                     {{"I\n", "I. THE PIER"},
                      {"II\n", "II. THE INN"},
                      {"IIl\n", "IIl. THE CHAPEL"},
                      {"IV\n", "IV. THE FERRY"},
                      {"V\n", "V. THE MILL"}}});
  }
  {
    // Letters numbered in roman numerals, some signed with an initial that
    // reads as one: a number far past the count is no member of it.
    std::string book = kFrontMatter;
    std::vector<Heading> entries;
    for (int i = 0; i < 6; ++i) {
      const std::string numeral = kLetterNumerals[i];
      book += numeral + "\n\nTHE MILLER TO HIS SON\n\n" + prose(4);
      if (i % 2 == 1) book += "C. VARNOW.\n\n\n";
      entries.push_back({numeral + "\n", numeral + ". THE MILLER TO HIS SON"});
    }
    book += kLicense;
    cases.push_back({"letters signed with an initial that reads as a numeral",
                     book, entries});
  }
  {
    // The same list over chapters set otherwise, their titles below.
    std::string book = kFrontMatter;
    std::vector<Heading> entries;
    for (int i = 1; i <= 4; ++i) {
      book += "CHAPTER " + std::to_string(i) +
              ". A Crossing\nIn which the ferry goes over once more.\n\n";
    }
    book += "\n\n";
    for (int i = 1; i <= 4; ++i) {
      const std::string heading = "CHAPTER " + std::to_string(i) + ".";
      book += section(heading + "\n\nA CROSSING");
      entries.push_back({heading + "\n\n", heading + " A CROSSING"});
    }
    book += kLicense;
    cases.push_back(
        {"a list of the chapters over chapters set otherwise", book, entries});
  }
  // Numerals set off by marks, the title on the same line or below.
  const struct {
    const char* before;
    const char* after;
  } kMarks[] = {
      {"-", "-"},  {"- ", " -"},     {"\xE2\x80\x94 ", " \xE2\x80\x94"},
      {"[", "]"},  {"(", ")"},       {"* ", " *"},
      {"[", ".]"}, {"\xC2\xA7 ", ""}};
  const char* const kNumerals[] = {"I", "II", "III", "IV"};
  const char* const kTitles[] = {"THE PIER", "THE INN", "THE CHAPEL",
                                 "THE FERRY"};
  for (const auto& marks : kMarks) {
    std::vector<std::string> alone, titled;
    std::vector<Heading> aloneEntries, titledEntries;
    for (int i = 0; i < 4; ++i) {
      const std::string heading =
          std::string(marks.before) + kNumerals[i] + marks.after;
      alone.push_back(heading + "\n\n" + kTitles[i]);
      // A mark after the numeral takes the title after a space.
      const char* joiner = *marks.after != '\0' ? " " : ". ";
      aloneEntries.push_back({heading + "\n", heading + joiner + kTitles[i]});
      titled.push_back(heading + " " + kTitles[i]);
    }
    cases.push_back({std::string("a numeral set off by ") + marks.before +
                         marks.after + ", its title below",
                     bookOf(alone), aloneEntries});
    cases.push_back(sameEntries(std::string("a numeral set off by ") +
                                    marks.before + marks.after +
                                    " and its title",
                                titled));
  }
  {
    // Notes inside the chapters, numbered in brackets: a sentence after
    // the number is a note's text.
    std::string book = kFrontMatter;
    for (int i = 0; i < 4; ++i) {
      book += section(std::string("CHAPTER ") + kNumerals[i]) + "[" +
              std::to_string(i + 1) + "] Ibid., the second page.\n\n" +
              prose(3);
    }
    book += kLicense;
    cases.push_back(
        {"numbers in brackets before a sentence are notes", book,
         entriesOf({"CHAPTER I", "CHAPTER II", "CHAPTER III", "CHAPTER IV"})});
  }
  return cases;
}

TEST(NumberedHeadingsTest, EachStyleGivesItsToc) {
  for (const BookCase& c : bookCases()) {
    for (bool crlfEnds : {false, true}) {
      SCOPED_TRACE(c.name + (crlfEnds ? ", CR LF" : ", LF"));
      const std::string book = crlfEnds ? crlf(c.book) : c.book;
      TocList toc;
      std::size_t from = 0;
      for (const Heading& h : c.headings) {
        toc.add(headingOffset(book, crlfEnds ? crlf(h.line) : h.line, &from),
                h.entry);
      }
      EXPECT_EQ(autoToc(book), formatTocText(toc));
    }
  }
}

// A book of chapters "CHAPTER I" to "CHAPTER V" after blank lines, but
// for the third, set right under the last line of the second's text as
// `third`, and what follows it.
std::string bookWithAHeadingUnderText(const std::string& third) {
  std::string book = kFrontMatter;
  for (const char* numeral : {"I", "II"}) {
    book += section(std::string("CHAPTER ") + numeral);
  }
  book.pop_back();  // the blank line closing the second's text
  book += third + prose(4) + prose(3);
  for (const char* numeral : {"IV", "V"}) {
    book += section(std::string("CHAPTER ") + numeral);
  }
  return book + kLicense;
}

TEST(NumberedHeadingsTest, AHeadingUnderALineOfTextCarriesTheCountOn) {
  const std::vector<std::string> all = {
      "CHAPTER I", "CHAPTER II", "CHAPTER III", "CHAPTER IV", "CHAPTER V"};
  std::vector<std::string> four = all;
  four.erase(four.begin() + 2);
  const struct {
    const char* third;
    const std::vector<std::string>& entries;
  } cases[] = {
      {"CHAPTER III\n\n", all},
      // A number that does not carry the count on, a line set otherwise
      // than the others (text straight below, a title on the line, another
      // indent), are text.
      {"CHAPTER IX\n\n", four},
      {"CHAPTER III\nwas the name of the inn by the quay.\n\n", four},
      {"CHAPTER III. The Inn\n\n", four},
      {"  CHAPTER III\n\n", four},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.third);
    const std::string book = bookWithAHeadingUnderText(c.third);
    TocList toc;
    std::size_t from = 0;
    for (const std::string& heading : c.entries) {
      toc.add(headingOffset(book, heading + "\n", &from), heading);
    }
    EXPECT_EQ(autoToc(book), formatTocText(toc));
  }
}

// Lines of verse that end their first words alike before a colon are no
// headings with titles: what follows, in quotation marks, is no title.
TEST(NumberedHeadingsTest, VerseBeforeAColonIsNoHeading) {
  std::string book = kFrontMatter;
  for (const char* first : {"Then he said", "The boatman said", "She said",
                            "Old Tom said", "The man said"}) {
    book += std::string(first) +
            ": \xC2\xAB"
            "Come over the water\n\n"
            "for the night is long and the lamps are out along the quay\n"
            "and nobody waits for us there on the other side of it now\n"
            "but the wind that goes over the flats in the dark.\xC2\xBB\n\n";
  }
  book += kLicense;
  const BookLines lines(book);
  EXPECT_TRUE(suggestPatterns(lines).headings.empty());
}

// Lines of a known heading word and words that do not read as numbers
// are no family when they are not set alike or say the same.
TEST(NumberedHeadingsTest, UnreadNumbersSetOtherwiseAreNoFamily) {
  const std::vector<std::vector<std::string>> books = {
      {"Chapter Onzo", "   Chapter Twarn", "Chapter Threll"},
      {"Chapter Onzo", "Chapter Twarn", "CHAPTER THRELL"},
      {"Chapter Onzo", "Chapter Onzo", "Chapter Onzo"},
      {"Chapter Onzo", "Chapter Twarn"},
  };
  for (const std::vector<std::string>& headings : books) {
    SCOPED_TRACE(headings[1]);
    const std::string book = bookOf(headings);
    const BookLines lines(book);
    EXPECT_TRUE(suggestPatterns(lines).headings.empty());
  }
}

// A family of many spelled-out numbers is found by its heading word and
// its layout: its pattern takes any words in the numbers' place, and fits
// a line of a pattern file.
TEST(NumberedHeadingsTest, ALongFamilyOfWordsHasAShortPattern) {
  std::vector<std::string> headings;
  const char* const kTens[] = {"dwudziesty", "trzydziesty", "czterdziesty"};
  const char* const kUnits[] = {"pierwszy", "drugi", "trzeci", "czwarty",
                                "pi\xC4\x85ty"};
  for (const char* tens : kTens) {
    headings.push_back(std::string("Rozdzia\xC5\x82 ") + tens);
    for (const char* unit : kUnits) {
      headings.push_back(std::string("Rozdzia\xC5\x82 ") + tens + " " + unit);
    }
  }
  const std::string book = bookOf(headings);
  const BookLines lines(book);
  const Suggestion suggestion = suggestPatterns(lines);
  ASSERT_EQ(suggestion.patterns.size(), 1u);
  EXPECT_LT(suggestion.patterns[0].pattern.size(), kMaxPieceLength);
  EXPECT_EQ(suggestion.patterns[0].entries.size(), headings.size());
}

}  // namespace
}  // namespace leafmark
