// The table of contents: entries kept in ascending offset order, entries
// with equal offsets by their rank (the place of the pattern that found
// them) and then in the order they were added. Their text form, the TOC
// text file, is toc_text.h's.
//
// Adding is O(1); the order is settled lazily, one stable sort and merge of
// what was added since the last look, so a scan that adds each pattern's
// entries in order costs O(E) per pattern rather than O(E) per entry.
//
// An entry is held in 12 bytes: its offset and where its text is. The text
// of an entry that a scan adds stays in the book it came from, which must
// then outlive the list; any other text is copied into the list. So a TOC
// of a line per line of a large book costs a small part of the book.
#ifndef LEAFMARK_TOC_TOC_LIST_H_
#define LEAFMARK_TOC_TOC_LIST_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace leafmark {

// The longest entry text kept; longer matches lose the rest.
constexpr std::size_t kMaxEntryText = 63;

// The highest rank an entry keeps; higher ones count as this.
constexpr std::uint32_t kMaxEntryRank = (1u << 25) - 1;

// One entry as a record of its own, for readers of the list.
struct TocEntry {
  std::uint32_t offset = 0;
  char text[kMaxEntryText + 1] = {};  // zero-terminated, zero-filled
};

class TocList {
 public:
  // Adds an entry for `offset` with the first kMaxEntryText bytes of
  // `matchText`, copied. Among entries of equal offset, those of a lower
  // `rank` come first.
  void add(std::uint32_t offset, std::string_view matchText,
           std::uint32_t rank = 0);

  // The same for a text that lies in `book`, which outlives the list (and
  // is the same book for every entry added so): the text is not copied.
  void addFromBook(std::uint32_t offset, std::string_view matchText,
                   std::string_view book, std::uint32_t rank = 0);

  // All entries, ascending by offset, equal offsets by rank, then in the
  // order added.
  // Made on demand, a record per entry: for large lists, prefer
  // forEachEntry.
  const std::vector<TocEntry>& entries() const;

  // Calls visit(offset, text) for each entry in that order; the text is
  // the entry's bytes up to its first zero byte.
  template <typename Visit>
  void forEachEntry(Visit visit) const {
    settle();
    // The texts of a long list lie all over the book, long out of the
    // cache: each is asked for some entries ahead of its turn.
    auto ahead = records_.begin();
    for (std::size_t i = 0; i < kPrefetchDistance && ahead != records_.end();
         ++i) {
      prefetchText(*ahead++);
    }
    for (const Record& record : records_) {
      if (ahead != records_.end()) prefetchText(*ahead++);
      visit(record.offset, textOf(record));
    }
  }

  // Entry `index` of that order: its offset, and its text as
  // forEachEntry gives it.
  std::uint32_t offsetAt(std::size_t index) const;
  std::string_view textAt(std::size_t index) const;

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

 private:
  struct Record {
    std::uint32_t offset;
    std::uint32_t start;       // in the book, or in copies_
    std::uint32_t length : 6;  // kLengthBits
    std::uint32_t inBook : 1;
    std::uint32_t rank : 25;  // kRankBits
  };
  static constexpr std::uint32_t kLengthBits = 6;
  static constexpr std::uint32_t kRankBits = 25;
  static_assert(kMaxEntryText < (1u << kLengthBits),
                "an entry's length fits its field");
  static_assert(kMaxEntryRank < (1u << kRankBits),
                "the highest rank fits its field");
  static constexpr std::uint32_t kLengthMask = (1u << kLengthBits) - 1;
  static constexpr std::uint32_t kRankMask = (1u << kRankBits) - 1;
  // A record of an entry whose length is at most kMaxEntryText; a rank
  // past kMaxEntryRank is kept as that.
  static Record makeRecord(std::uint32_t offset, std::uint32_t start,
                           std::size_t length, bool inBook,
                           std::uint32_t rank) {
    Record record{offset, start, 0, 0, 0};
    record.length = static_cast<std::uint32_t>(length) & kLengthMask;
    record.inBook = inBook ? 1u : 0u;
    record.rank = (rank < kMaxEntryRank ? rank : kMaxEntryRank) & kRankMask;
    return record;
  }

  // How many entries ahead forEachEntry asks for a text.
  static constexpr std::size_t kPrefetchDistance = 16;

  void settle() const;
  std::string_view textOf(const Record& record) const;
  void prefetchText(const Record& record) const {
    __builtin_prefetch((record.inBook ? book_ : copies_.data()) + record.start);
  }

  mutable std::deque<Record> records_;
  mutable std::size_t settledCount_ = 0;  // records_[0, settledCount_) sorted
  std::string copies_;                    // the texts that are not in a book
  const char* book_ = nullptr;
  mutable std::vector<TocEntry> entries_;  // made by entries()
};

// The text of an entry: its bytes up to the first zero byte.
std::string_view entryText(const TocEntry& entry);

// An entry as reports show it: "offset text", no line end.
std::string describeEntry(const TocEntry& entry);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_TOC_LIST_H_
