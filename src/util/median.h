// The middle of a list of counts, as the program's measures take it: the
// value half the others are at or below, the upper one of the two middles
// of an even list, and 0 for an empty list.
#ifndef LEAFMARK_UTIL_MEDIAN_H_
#define LEAFMARK_UTIL_MEDIAN_H_

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace leafmark {

inline std::size_t medianOf(std::vector<std::size_t> values) {
  if (values.empty()) return 0;
  const auto middle =
      values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_MEDIAN_H_
