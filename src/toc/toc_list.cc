/*
 * Keeps each entry as an offset plus a start and length, and turns these into text only for a
 * reader. Both ways of adding append records unsorted; the ordered readers first call settle(),
 * which sorts the new tail and merges it into the settled front. So even a const read may move
 * records.
 */
#include "toc/toc_list.h"

#include <algorithm>
#include <cstring>

namespace leafmark {

void TocList::add(std::uint32_t offset, std::string_view matchText,
                  std::uint32_t rank) {
  const std::size_t length = std::min(matchText.size(), kMaxEntryText);
  // Taken before the append below, the start is where this text will land; as an index it survives
  // copies_ reallocating.
  records_.push_back(makeRecord(
      offset, static_cast<std::uint32_t>(copies_.size()), length, false, rank));
  copies_.append(matchText.data(), length);
}

void TocList::addFromBook(std::uint32_t offset, std::string_view matchText,
                          std::string_view book, std::uint32_t rank) {
  // Every in-book start is resolved against this one pointer, earlier records' too.
  book_ = book.data();
  const std::size_t length = std::min(matchText.size(), kMaxEntryText);
  records_.push_back(
      makeRecord(offset, static_cast<std::uint32_t>(matchText.data() - book_),
                 length, true, rank));
}

std::string_view TocList::textOf(const Record& record) const {
  const char* bytes = (record.inBook ? book_ : copies_.data()) + record.start;
  // Up to the first zero byte, as a zero-terminated text reads.
  return std::string_view(bytes, ::strnlen(bytes, record.length));
}

std::uint32_t TocList::offsetAt(std::size_t index) const {
  settle();
  return records_[index].offset;
}

std::string_view TocList::textAt(std::size_t index) const {
  settle();
  return textOf(records_[index]);
}

const std::vector<TocEntry>& TocList::entries() const {
  settle();
  entries_.clear();
  entries_.reserve(records_.size());
  for (const Record& record : records_) {
    TocEntry& entry = entries_.emplace_back();
    entry.offset = record.offset;
    std::string_view text = textOf(record);
    // At most 63 bytes go into 64 zeroed ones, so a terminator remains.
    std::memcpy(entry.text, text.data(), text.size());
  }
  return entries_;
}

void TocList::settle() const {
  if (settledCount_ == records_.size()) return;
  auto before = [](const Record& a, const Record& b) {
    return a.offset < b.offset || (a.offset == b.offset && a.rank < b.rank);
  };
  auto middle = records_.begin() + static_cast<std::ptrdiff_t>(settledCount_);
  if (!std::is_sorted(middle, records_.end(), before)) {
    std::stable_sort(middle, records_.end(), before);
  }
  // Equal offset and rank keep the settled record first: settled 5, 9 and added 7, 5 give old 5,
  // new 5, 7, 9.
  std::inplace_merge(records_.begin(), middle, records_.end(), before);
  settledCount_ = records_.size();
}

std::string_view entryText(const TocEntry& entry) {
  return std::string_view(entry.text, ::strnlen(entry.text, kMaxEntryText));
}

std::string describeEntry(const TocEntry& entry) {
  return std::to_string(entry.offset) + " " + std::string(entryText(entry));
}

}  // namespace leafmark
