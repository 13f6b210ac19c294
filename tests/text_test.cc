/*
 * Checks the text helpers against results written out by hand, and the byte scans against a plain
 * loop over the same bytes. The inputs are spelled with hex escapes where exact bytes matter, so
 * the source file's encoding plays no part in them. The cases lean on the edges: block borders,
 * characters cut short, lone 8-bit bytes, zero bytes and escapes that must stay whole. The tests
 * share no state and may run in any order.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/byte_scan.h"
#include "util/not_text.h"

namespace leafmark {
namespace {

// Texts whose special bytes sit on both sides of the 32- and 64-byte
// blocks, and in the bytes after the last whole block.
std::vector<std::string> textsAcrossBlocks() {
  std::vector<std::string> texts{"", "\n", "\r\n", "\xC3\xA9"};
  for (const std::size_t size : {31, 32, 33, 63, 64, 65, 70, 100, 128, 130}) {
    for (const std::size_t at :
         {0, 1, 30, 31, 32, 33, 62, 63, 64, 65, 69, 99, 127, 128}) {
      // The positions serve all the sizes, so those past the end are skipped: size 31 uses 0, 1
      // and 30.
      if (at >= size) continue;
      std::string text(size, 'a');
      text[at] = '\n';
      // At position 32 the CR is byte 31, so the pair lies across a 32-byte border and a scan has
      // to carry the CR over to the next block.
      if (at > 0) text[at - 1] = '\r';
      texts.push_back(text);
      // One string is changed step by step and saved after each change. When `at` is the last
      // byte, this replaces the LF and leaves the CR before it alone.
      text[size - 1] = '\x80';
      texts.push_back(text);
      // A CR with no LF after it, and CRs that open the text.
      text[at] = '\r';
      texts.push_back(text);
      text[0] = '\r';
      texts.push_back(text);
    }
  }
  return texts;
}

TEST(ByteScanTest, AgreesWithAByteByByteReading) {
  for (const std::string& text : textsAcrossBlocks()) {
    std::vector<std::size_t> lineFeeds, expectedLineFeeds;
    std::size_t carriageReturns = 0, crLineFeeds = 0;
    // The text's size stands for "no high byte", the same answer firstNonAscii is expected to
    // give.
    std::size_t firstHigh = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        expectedLineFeeds.push_back(i);
        // A pair is counted at its LF by looking one byte back, so a lone CR adds to
        // `carriageReturns` alone.
        if (i > 0 && text[i - 1] == '\r') ++crLineFeeds;
      }
      if (text[i] == '\r') ++carriageReturns;
      if (static_cast<unsigned char>(text[i]) >= 0x80 &&
          firstHigh == text.size()) {
        firstHigh = i;
      }
    }
    forEachLineFeed(text, [&](std::size_t at) { lineFeeds.push_back(at); });
    EXPECT_EQ(lineFeeds, expectedLineFeeds) << text.size();
    // Emptied so that the second scan is judged by its own calls and not by those of the first.
    lineFeeds.clear();
    const LineFeedWalk walk =
        walkLineFeeds(text, [&](std::size_t at) { lineFeeds.push_back(at); });
    EXPECT_EQ(lineFeeds, expectedLineFeeds) << text.size();
    EXPECT_EQ(walk.carriageReturns, carriageReturns) << text.size();
    EXPECT_EQ(walk.crLineFeeds, crLineFeeds) << text.size();
    EXPECT_EQ(walk.firstNonAscii, firstHigh) << text.size();
    EXPECT_EQ(firstNonAscii(text, 0), firstHigh);
    // Starting at the very end must give the size, without reading past it.
    EXPECT_EQ(firstNonAscii(text, text.size()), text.size());
  }
}

TEST(TextTest, AsciiCaseLeavesOtherBytesAlone) {
  // The bytes C3 88 are a capital È in UTF-8 and must come through as they are, since folding
  // covers A to Z alone.
  EXPECT_EQ(asciiLower("CHAPITRE PREMI\xC3\x88RE"), "chapitre premi\xC3\x88re");
  EXPECT_EQ(asciiLower("Kapitel \xC4"), "kapitel \xC4");
  EXPECT_TRUE(equalsIgnoringAsciiCase("-ZHDB", "-zhdb"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("-zhdbx", "-zhdb"));
  // È and è differ just in bit 0x20 of their second byte, 88 against A8, so folding that bit in
  // every byte would wrongly make them equal.
  EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x88", "\xC3\xA8"));
}

TEST(TextTest, SetMembershipNeverFindsATerminator) {
  EXPECT_TRUE(isOneOf('.', ":.="));
  EXPECT_FALSE(isOneOf('a', ":.="));
  // The zero byte that ends the literal is not part of the set. In the next check the view's
  // explicit length of 2 makes a zero byte a real member.
  EXPECT_FALSE(isOneOf('\0', ":.="));
  EXPECT_TRUE(isOneOf('\0', std::string_view("a\0", 2)));
}

TEST(TextTest, WellFormedUtf8) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The invalid cases each break a different rule: some have the right pattern of lead and
  // continuation bytes but encode a value too long or out of range, others have a byte missing or
  // out of place.
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"Cap\xC3\xADtulo", true},               // í
      {"Inferno \xE2\x80\xA2 Canto I", true},  // U+2022
      {"\xF0\x9F\x93\x96", true},              // U+1F4D6
      {"Sechsunddrei\xDF"
       "igstes",
       false},                      // ISO-8859-1 ß
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE2\x80", false},          // cut short
      {"\x80", false},              // a lone continuation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
  }
}

TEST(TextTest, CutsNeverSplitACharacter) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string cut;
  };
  // The limit counts bytes, and a character that crosses it is dropped whole: é takes bytes 2 and
  // 3 of "ab\xC3\xA9", so a limit of 3 keeps "ab". Bytes that form no UTF-8 character are cut at
  // the limit itself: E9 in "caf\xE9 au" looks like a lead byte, but a space follows, so it stays.
  // After 62 letters é would end at byte 64 and is dropped; after 61 it ends at 63 and fits.
  const Case cases[] = {
      {"abcdef", 10, "abcdef"},
      {"abcdef", 3, "abc"},
      {"ab\xC3\xA9", 3, "ab"},           // é would be cut
      {"ab\xC3\xA9z", 4, "ab\xC3\xA9"},  // é fits
      {"a\xE2\x80\xA2", 3, "a"},         // U+2022 cut after two bytes
      {"a\xE2\x80\xA2", 2, "a"},
      {"\xF0\x9F\x93\x96x", 4, "\xF0\x9F\x93\x96"},
      {"\xF0\x9F\x93\x96x", 3, ""},
      {"Fa\xE7on d\xE9j\xE0", 6, "Fa\xE7on "},  // 8-bit: cut at the limit
      {"caf\xE9 au", 4, "caf\xE9"},
      {"ab\xBF\xBF\xBF\xBFz", 5, "ab\xBF\xBF\xBF"},
      // At an entry's 63 bytes, as titles are cut.
      {std::string(62, 'a') + "\xC3\xA9" + "b", 63, std::string(62, 'a')},
      {std::string(61, 'a') + "\xC3\xA9", 63,
       std::string(61, 'a') + "\xC3\xA9"},
      {"short", 63, "short"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(cutAtUtf8Boundary(c.text, c.limit)), c.cut)
        << c.text << " at " << c.limit;
  }
  // True when the last bytes start a character that still lacks some of its continuation bytes; a
  // complete character or plain ASCII is not inside one.
  EXPECT_TRUE(endsInsideUtf8Character("ab\xC3"));
  EXPECT_TRUE(endsInsideUtf8Character("ab\xE2\x80"));
  EXPECT_FALSE(endsInsideUtf8Character("ab\xE2\x80\xA2"));
  EXPECT_FALSE(endsInsideUtf8Character("ab"));
}

TEST(TextTest, ByteOrderMarks) {
  // The literal is in two parts because a hex escape takes in every hex digit that follows, and
  // the C of CHAPTER is one.
  EXPECT_TRUE(
      startsWithUtf8ByteOrderMark("\xEF\xBB\xBF"
                                  "CHAPTER"));
  EXPECT_FALSE(startsWithUtf8ByteOrderMark("\xEF\xBB"));
  const NotText little = findNotText(
      "\xFF\xFE"
      "C");
  EXPECT_EQ(little.kind, NotTextKind::kUtf16);
  EXPECT_EQ(little.order, ByteOrder::kLittleEndian);
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  const NotText big = findNotText(std::string("\xFE\xFF\0C", 4));
  EXPECT_EQ(big.kind, NotTextKind::kUtf16);
  EXPECT_EQ(big.order, ByteOrder::kBigEndian);
  // Half a UTF-16 mark is not enough to decide, and a UTF-8 mark still means text.
  EXPECT_FALSE(findNotText("\xFF"));
  EXPECT_FALSE(findNotText("\xEF\xBB\xBF"));
}

TEST(TextTest, TerminalEscapesControlsAndBadBytes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Well-formed printable characters pass through, while controls and malformed bytes are written
  // out byte by byte. C2 9B is valid UTF-8 but encodes a control character, so it is escaped too.
  // The first "nul" case ends at its zero byte when the string is built; the one with length 7
  // keeps it and shows \x00.
  const Case cases[] = {
      {"CHAPTER I. The Period", "CHAPTER I. The Period"},
      {"Cap\xC3\xADtulo primero", "Cap\xC3\xADtulo primero"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {"a\tb\r\n", "a\\tb\\x0d\\x0a"},
      {"del\x7f", "del\\x7f"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\xc2\\x9b2J"},  // a C1 control in UTF-8
      {"Sechsunddrei\xDF"
       "igstes",
       "Sechsunddrei\\xdfigstes"},
      {"cut \xE2\x82", "cut \\xe2\\x82"},  // a character cut short
      {"nul\0end", "nul"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"pattern \\.$", "pattern \\.$"},  // backslashes stay as typed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeForTerminal(c.text), c.shown);
  }
}

TEST(TextTest, DisplayWidthCountsColumnsNotBytes) {
  // Combining marks and the zero-width space add nothing, ideographs and the emoji add two, and a
  // malformed byte adds one: twelve letters and a lone DF make 13.
  const struct {
    const char* text;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"CHAPTER I", 9},
      {"Cap\xC3\xADtulo", 8},  // í, one column in two bytes
      {"Cape\xCC\x81", 4},     // e and a combining acute
      {"\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0", 6},  // three ideographs
      {"\xEF\xBC\xA1", 2},                          // fullwidth A
      {"\xEA\xB0\x80", 2},                          // a Hangul syllable
      {"a\xE2\x80\x8B"
       "b",
       2},                       // a zero-width space
      {"\xF0\x9F\x93\x96", 2},   // an emoji
      {"\xE2\x80\xA2", 1},       // a bullet
      {"Sechsunddrei\xDF", 13},  // a lone Latin-1 byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(displayWidth(c.text), c.columns) << c.text;
  }
}

TEST(TextTest, CutsToADisplayWidthBetweenCharacters) {
  // The result may be narrower than asked: of two ideographs in 3 columns one is kept, as the
  // second would reach 4. A combining mark needs no column, so it still fits after the fourth.
  const struct {
    const char* text;
    std::size_t columns;
    const char* kept;
  } cases[] = {
      {"CHAPTER I", 4, "CHAP"},
      {"CHAPTER I", 40, "CHAPTER I"},
      {"Cap\xC3\xADtulo", 4, "Cap\xC3\xAD"},
      {"Cape\xCC\x81s", 4, "Cape\xCC\x81"},  // the mark stays with its e
      {"\xE7\xAC\xAC\xE4\xB8\x80", 3, "\xE7\xAC\xAC"},  // never half
      {"\xE7\xAC\xAC", 1, ""},
      {"ab", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cutToDisplayWidth(c.text, c.columns), c.kept) << c.text;
  }
}

TEST(TextTest, ReportsEscapeBackslashesToo) {
  EXPECT_EQ(escapeForReport("a\\x09b"), "a\\\\x09b");
  EXPECT_EQ(escapeForReport("a\tb"), "a\\tb");
  // A typed backslash and t become two backslashes and t, a real tab one backslash and t, so a
  // report can tell them apart.
  EXPECT_NE(escapeForReport("a\\tb"), escapeForReport("a\tb"));
  EXPECT_EQ(escapeForReport("caf\xC3\xA9 \x1b"), "caf\xC3\xA9 \\x1b");
}

TEST(TextTest, DataLinesOnATerminalKeepTheirLineEnds) {
  // The CR LF that ends a line stays as it is, while the tab and the escape byte within it are
  // written out. The last line may lack an LF, as in the next check.
  EXPECT_EQ(escapeLinesForTerminal("0 A\x1b[2J\r\n12 B\tC\r\n"),
            "0 A\\x1b[2J\r\n12 B\\tC\r\n");
  EXPECT_EQ(escapeLinesForTerminal("^X\n^Y\x07"), "^X\n^Y\\x07");
  // A CR inside a line is no line end.
  EXPECT_EQ(escapeLinesForTerminal("a\rb\n"), "a\\x0db\n");
  EXPECT_EQ(escapeLinesForTerminal(""), "");
}

TEST(TextTest, ShownTextIsCutBetweenEscapes) {
  // The input is already escaped, and an escape is kept or dropped as a whole. The two wide
  // characters take 4 columns and \x01 takes 4 more, so 5 columns keep just the characters and 8
  // keep the escape as well.
  const struct {
    const char* shown;
    std::size_t columns;
    const char* kept;
  } cases[] = {
      {"\xE3\x82\xBF\xE3\x82\xA4\\x01b", 5, "\xE3\x82\xBF\xE3\x82\xA4"},
      {"\xE3\x82\xBF\xE3\x82\xA4\\x01b", 8, "\xE3\x82\xBF\xE3\x82\xA4\\x01"},
      {"a\\tb", 2, "a"},
      {"a\\tb", 3, "a\\t"},
      {"a\\\\b", 2, "a"},
      {"CHAPTER I", 4, "CHAP"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cutShownToDisplayWidth(c.shown, c.columns), c.kept)
        << c.shown << " in " << c.columns;
  }
}

TEST(TextTest, ShellWordsAndCopyNames) {
  EXPECT_EQ(shellWord("book.txt"), "book.txt");
  // A quote inside single quotes is written by closing them, adding an escaped quote and opening
  // them again.
  EXPECT_EQ(shellWord("my book's.txt"), "'my book'\\''s.txt'");
  EXPECT_EQ(shellWord("a\x1b.txt"), "'a\\x1b.txt'");
  EXPECT_EQ(copyName("dir/book.txt", "-lf"), "dir/book-lf.txt");
  // A dot in the folder's name starts no extension, so the suffix goes at the end.
  EXPECT_EQ(copyName("dir.d/book", "-lf"), "dir.d/book-lf");
  EXPECT_EQ(withoutExtension("dir/Book.HDB", ".hdb"), "dir/Book");
  // A name that is nothing but the extension stays whole, as removing it would leave no file name.
  EXPECT_EQ(withoutExtension("dir/.hdb", ".hdb"), "dir/.hdb");
  EXPECT_EQ(withoutExtension("book.hdb.txt", ".hdb"), "book.hdb.txt");
}

}  // namespace
}  // namespace leafmark
