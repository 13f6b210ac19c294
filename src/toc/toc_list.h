// The table of contents: TocEntry records kept in ascending offset order,
// entries with equal offsets in the order they were added, and their text
// form, one "offset text" line per entry ending in CR LF.
//
// Adding is O(1); the order is settled lazily, one stable sort and merge of
// what was added since the last look, so a scan that adds each pattern's
// entries in order costs O(E) per pattern rather than O(E) per entry.
#ifndef LEAFMARK_TOC_TOC_LIST_H_
#define LEAFMARK_TOC_TOC_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leafmark {

// The longest entry text kept; longer matches lose the rest.
constexpr std::size_t kMaxEntryText = 63;

struct TocEntry {
  std::uint32_t offset = 0;
  char text[kMaxEntryText + 1] = {};  // zero-terminated, zero-filled
};

class TocList {
 public:
  // Adds an entry for `offset` with the first kMaxEntryText bytes of
  // `matchText`.
  void add(std::uint32_t offset, std::string_view matchText);

  // All entries, ascending by offset, equal offsets in the order added.
  const std::vector<TocEntry>& entries() const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  void settle() const;

  mutable std::vector<TocEntry> entries_;
  mutable std::size_t settledCount_ = 0;  // entries_[0, settledCount_) sorted
};

// The text of an entry: its bytes up to the first zero byte.
std::string_view entryText(const TocEntry& entry);

// The TOC text file: "%d %s" per entry, offset printed as a signed 32-bit
// number, each line ended by CR LF. An empty list gives an empty text.
std::string formatTocText(const TocList& list);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_TOC_LIST_H_
