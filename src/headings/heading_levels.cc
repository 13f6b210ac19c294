#include "headings/heading_levels.h"

#include <algorithm>
#include <cstddef>

namespace leafmark {
namespace {

// A count that starts again this often at least tells its nesting.
constexpr std::size_t kMinRestarts = 2;

bool isNumbered(const Family& family) {
  return family.kind == HeadingKind::kLabelled ||
         family.kind == HeadingKind::kBareNumber;
}

// Whether the headings of `family` open chapters, sections or stories that
// a count may start again under: not headings by name (a PREFACE, an
// APPENDIX), nor divisions.
bool opensChapters(const Family& family) {
  return family.level >= kChapterLevel && family.kind != HeadingKind::kNamed &&
         family.kind != HeadingKind::kDivision;
}

// The number of each member, 0 where it has none.
std::vector<int> valuesOf(const CandidateLines& candidates,
                          const Family& family) {
  std::vector<int> values;
  values.reserve(family.members.size());
  for (std::size_t index : family.members) {
    const Candidate& candidate = candidates[index];
    values.push_back(candidate.shape ? candidate.shape->number.value : 0);
  }
  return values;
}

// Whether the count of `inner` starts again under each heading of `outer`
// and only there: a heading of `outer` above its first member and between
// two members exactly where the count goes back, at least kMinRestarts
// times.
bool nestsIn(const CandidateLines& candidates, const Family& inner,
             const std::vector<int>& values, const Family& outer) {
  std::vector<std::size_t> outerLines;
  for (std::size_t index : outer.members) {
    outerLines.push_back(candidates[index].line);
  }
  // Whether a heading of `outer` lies on a line in (from, to).
  auto outerBetween = [&](std::size_t from, std::size_t to) {
    auto it = std::upper_bound(outerLines.begin(), outerLines.end(), from);
    return it != outerLines.end() && *it < to;
  };
  const std::size_t first = candidates[inner.members.front()].line;
  if (outerLines.empty() || outerLines.front() > first) return false;
  std::size_t restarts = 0;
  for (std::size_t m = 1; m < inner.members.size(); ++m) {
    if (values[m] == 0 || values[m - 1] == 0) return false;
    const bool restart = values[m] <= values[m - 1];
    const bool between = outerBetween(candidates[inner.members[m - 1]].line,
                                      candidates[inner.members[m]].line);
    if (restart != between) return false;
    restarts += restart ? 1 : 0;
  }
  return restarts >= kMinRestarts;
}

// Whether a heading of a level below `level` comes after the first
// heading of `family`: whether the family divides anything.
bool hasHeadingsBelow(const CandidateLines& candidates, const Family& family,
                      const std::vector<Family>& families,
                      const std::vector<int>& levels) {
  const std::size_t first = candidates[family.members.front()].line;
  for (std::size_t f = 0; f < families.size(); ++f) {
    if (levels[f] <= family.level || families[f].members.empty()) continue;
    if (candidates[families[f].members.back()].line > first) return true;
  }
  return false;
}

}  // namespace

std::vector<int> nestedLevels(const CandidateLines& candidates,
                              const std::vector<Family>& families) {
  std::vector<int> levels;
  for (const Family& family : families) levels.push_back(family.level);
  for (std::size_t inner = 0; inner < families.size(); ++inner) {
    const Family& family = families[inner];
    if (!isNumbered(family) || family.members.size() < 2) continue;
    const std::vector<int> values = valuesOf(candidates, family);
    for (std::size_t outer = 0; outer < families.size(); ++outer) {
      const Family& over = families[outer];
      if (outer == inner || !opensChapters(over) || family.level > over.level) {
        continue;
      }
      if (nestsIn(candidates, family, values, over)) {
        levels[inner] = std::min(over.level + 1, kSubLevel);
      }
    }
  }
  // Divisions with nothing below them are the book's chapters
  // ("Tratado Primero" in a book of treatises alone).
  for (std::size_t f = 0; f < families.size(); ++f) {
    const Family& family = families[f];
    if (family.level < kChapterLevel && !family.members.empty() &&
        !hasHeadingsBelow(candidates, family, families, levels)) {
      levels[f] = kChapterLevel;
    }
  }
  return levels;
}

}  // namespace leafmark
