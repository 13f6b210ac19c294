/*
 * Adds entries to a TocList out of order and compares what it gives back with a list of offset and
 * text pairs. The order checked is by unsigned offset, then by rank, then by order of addition.
 * Two tests call entries() between additions, because reading settles what was added so far and
 * later entries must still merge into it. The rest deal with the text an entry keeps: its longest
 * length, its end at a zero byte, and that text taken from the book reads the same as copied text.
 */
#include "toc/toc_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "toc/toc_text.h"

namespace leafmark {
namespace {

using Entries = std::vector<std::pair<std::uint32_t, std::string>>;

// Copies each text into a string of its own, so the result compares by value and does not depend
// on the list living on.
Entries contentsOf(const TocList& list) {
  Entries out;
  for (const TocEntry& entry : list.entries()) {
    out.emplace_back(entry.offset, std::string(entryText(entry)));
  }
  return out;
}

TEST(TocListTest, KeepsOffsetOrderAndAdditionOrderForTies) {
  TocList list;
  list.add(50, "first fifty");
  list.add(10, "ten");
  list.add(50, "second fifty");
  list.add(30, "thirty");
  EXPECT_EQ(contentsOf(list), (Entries{{10, "ten"},
                                       {30, "thirty"},
                                       {50, "first fifty"},
                                       {50, "second fifty"}}));
}

TEST(TocListTest, MergesRunsOfSeveralPatternsStably) {
  TocList list;
  for (std::uint32_t offset : {0, 10, 20}) list.add(offset, "A");
  ASSERT_EQ(list.entries().size(), 3u);  // settles the first run
  // Offset 10 comes from A, B and C in turn, so the merge must keep the settled A ahead of the two
  // added later.
  for (std::uint32_t offset : {5, 10, 15}) list.add(offset, "B");
  for (std::uint32_t offset : {10, 25}) list.add(offset, "C");
  EXPECT_EQ(contentsOf(list), (Entries{{0, "A"},
                                       {5, "B"},
                                       {10, "A"},
                                       {10, "B"},
                                       {10, "C"},
                                       {15, "B"},
                                       {20, "A"},
                                       {25, "C"}}));
}

TEST(TocListTest, OrdersEqualOffsetsByRankWhateverTheOrderAdded) {
  TocList list;
  // Passes of their own for patterns 2 and 0, then a shared one for 1 and 3,
  // with a look between that settles what came before.
  const std::string_view book = "zero one two three";
  // The text is "two", bytes 9 to 11 of the book, while the offset is 10 and then 4: the sort goes
  // by the offset passed, not by where the text lies.
  list.addFromBook(10, book.substr(9, 3), book, 2);
  list.addFromBook(4, book.substr(9, 3), book, 2);
  list.add(10, "zero", 0);
  ASSERT_EQ(list.entries().size(), 3u);
  // Rank 1 must go ahead of the "two" of rank 2 already settled at offset 4.
  list.add(4, "one", 1);
  list.add(10, "one", 1);
  list.add(10, "three", 3);
  list.add(10, "zero again", 0);
  EXPECT_EQ(contentsOf(list), (Entries{{4, "one"},
                                       {4, "two"},
                                       {10, "zero"},
                                       {10, "zero again"},
                                       {10, "one"},
                                       {10, "two"},
                                       {10, "three"}}));
}

TEST(TocListTest, RanksPastTheHighestTieInTheOrderAdded) {
  TocList list;
  // Compared as given, this rank would put "b" after "a"; the two tie instead, and "b" stays first
  // because it was added first.
  list.add(7, "b", kMaxEntryRank + 5);
  list.add(7, "a", kMaxEntryRank);
  list.add(7, "c", kMaxEntryRank - 1);
  EXPECT_EQ(contentsOf(list), (Entries{{7, "c"}, {7, "b"}, {7, "a"}}));
}

TEST(TocListTest, ComparesOffsetsAsUnsigned) {
  TocList list;
  // Read as signed, 0x80000000 is negative and would sort before 1.
  list.add(0x80000000u, "high");
  list.add(1, "low");
  EXPECT_EQ(contentsOf(list), (Entries{{1, "low"}, {0x80000000u, "high"}}));
}

TEST(TocListTest, KeepsAtMostSixtyThreeBytesOfText) {
  const struct {
    std::size_t length;
    std::size_t kept;
  } cases[] = {{0, 0}, {1, 1}, {62, 62}, {63, 63}, {64, 63}, {200, 63}};
  for (const auto& c : cases) {
    TocList list;
    std::string text(c.length, 'x');
    list.add(7, text);
    const TocEntry& entry = list.entries().front();
    EXPECT_EQ(entryText(entry), std::string(c.kept, 'x')) << c.length;
    // The zero byte stands at kMaxEntryText even when a longer text was cut.
    EXPECT_EQ(entry.text[kMaxEntryText], '\0');
  }
}

TEST(TocListTest, TextEndsAtAZeroByte) {
  TocList list;
  // The length 5 is needed, as a string built from the literal alone would stop at the zero byte.
  list.add(3, std::string("ab\0cd", 5));
  EXPECT_EQ(formatTocText(list), "3 ab\r\n");
}

TEST(TocListTest, TextsLeftInTheBookReadAsCopiedOnes) {
  const std::string book =
      std::string("CHAPTER ONE\r\nab\0cd\r\n", 20) + std::string(100, 'x');
  TocList borrowed, copied;
  const std::string_view bytes(book);
  // In turn "ab\0cd", "CHAPTER", the 100 x's and "ONE": a zero byte, a cut to 63 and an order to
  // sort, all in one list.
  const std::pair<std::size_t, std::size_t> matches[] = {
      {13, 5}, {0, 7}, {20, 100}, {8, 3}};
  for (const auto& [start, length] : matches) {
    std::string_view text = bytes.substr(start, length);
    borrowed.addFromBook(static_cast<std::uint32_t>(start), text, bytes);
    copied.add(static_cast<std::uint32_t>(start), text);
  }
  EXPECT_EQ(contentsOf(borrowed), contentsOf(copied));
  EXPECT_EQ(formatTocText(borrowed), formatTocText(copied));
  EXPECT_EQ(formatTocText(borrowed), "0 CHAPTER\r\n8 ONE\r\n13 ab\r\n20 " +
                                         std::string(63, 'x') + "\r\n");
}

}  // namespace
}  // namespace leafmark
