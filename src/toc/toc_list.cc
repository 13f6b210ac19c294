#include "toc/toc_list.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace leafmark {
namespace {

bool offsetBefore(const TocEntry& a, const TocEntry& b) {
  return a.offset < b.offset;
}

}  // namespace

void TocList::add(std::uint32_t offset, std::string_view matchText) {
  TocEntry& entry = entries_.emplace_back();
  entry.offset = offset;
  std::memcpy(entry.text, matchText.data(),
              std::min(matchText.size(), kMaxEntryText));
}

const std::vector<TocEntry>& TocList::entries() const {
  settle();
  return entries_;
}

void TocList::settle() const {
  if (settledCount_ == entries_.size()) return;
  auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(settledCount_);
  if (!std::is_sorted(middle, entries_.end(), offsetBefore)) {
    std::stable_sort(middle, entries_.end(), offsetBefore);
  }
  std::inplace_merge(entries_.begin(), middle, entries_.end(), offsetBefore);
  settledCount_ = entries_.size();
}

std::string_view entryText(const TocEntry& entry) {
  return std::string_view(entry.text, ::strnlen(entry.text, kMaxEntryText));
}

std::string formatTocText(const TocList& list) {
  constexpr std::size_t kOffsetDigits = 11;  // "-2147483648"
  std::string text;
  for (const TocEntry& entry : list.entries()) {
    char offset[kOffsetDigits];
    auto printed = std::to_chars(offset, offset + kOffsetDigits,
                                 static_cast<std::int32_t>(entry.offset));
    text.append(offset, printed.ptr);
    text += ' ';
    text += entryText(entry);
    text += "\r\n";
  }
  return text;
}

}  // namespace leafmark
