#include "headings/toc_titles.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "headings/heading_shape.h"
#include "headings/title_finder.h"

namespace leafmark {
namespace {

// What the finder's run says of the book's lines and of the entries its
// patterns give.
class FinderFacts {
 public:
  explicit FinderFacts(const Suggestion& suggestion) {
    for (const SuggestedPattern& pattern : suggestion.patterns) {
      pattern.entries.forEachEntry(
          [&](std::uint32_t offset, std::string_view text) {
            suggested_[offset].push_back(text);
          });
    }
    const std::vector<std::optional<std::string_view>> matches =
        headingMatches(suggestion);
    for (std::size_t h = 0; h < suggestion.headings.size(); ++h) {
      if (!matches[h]) continue;
      Found& found = headings_[suggestion.headings[h].line];
      found.heading = &suggestion.headings[h];
      found.match = *matches[h];
    }
  }

  // The heading found on `line` and what its pattern gave it, or nothing.
  struct Found {
    const FoundHeading* heading = nullptr;
    std::string_view match;
  };
  const Found* headingOn(std::size_t line) const {
    const auto it = headings_.find(line);
    return it == headings_.end() ? nullptr : &it->second;
  }

  // Whether one of the suggested patterns gives the entry itself: the
  // same text at the same offset, no edit made.
  bool suggests(std::uint32_t offset, std::string_view text) const {
    const auto it = suggested_.find(offset);
    if (it == suggested_.end()) return false;
    for (std::string_view given : it->second) {
      if (given == text) return true;
    }
    return false;
  }

 private:
  std::unordered_map<std::size_t, Found> headings_;  // by line
  std::unordered_map<std::uint32_t, std::vector<std::string_view>> suggested_;
};

// The level a heading's own words give it: a BOOK's, a PART's, else a
// chapter's.
int levelOfText(std::string_view text, BookEncoding encoding) {
  const std::optional<HeadingShape> shape = readHeadingShape(text, encoding);
  return shape && shape->known ? shape->known->level : kChapterLevel;
}

// An entry the finder did not find: its title by the rule of addTitles.
TitledEntry entryOnItsOwn(const TitleSetting& setting, std::uint32_t offset,
                          std::string_view text) {
  const BookLines& lines = setting.lines();
  TitledEntry entry;
  entry.offset = offset;
  entry.heading = std::string(headingTextOf(lines, lines.lineAt(offset), text));
  entry.title = titleBelowEntry(setting, offset, text);
  entry.level = levelOfText(text, lines.encoding());
  return entry;
}

// The entry of the heading the finder found on its line; `text` is the
// TOC's.
TitledEntry entryForHeading(const BookLines& lines,
                            const FinderFacts::Found& found,
                            std::uint32_t offset, std::string_view text) {
  const FoundHeading& heading = *found.heading;
  TitledEntry entry;
  entry.offset = offset;
  entry.level = heading.level;
  entry.heading = std::string(headingTextOf(lines, heading.line, text));
  if (offset == heading.offset && text == found.match) {
    // Auto's own entry, trimmed as auto trims it.
    entry.heading = headingEntryText(lines, heading, text);
    entry.title = heading.title;
    return entry;
  }
  // Edited by hand, or made by another pattern: the text stays, and takes
  // the title when it wants one and does not hold it yet.
  if (needsTitle(text, lines.encoding()) &&
      text.find(heading.title) == std::string_view::npos) {
    entry.title = heading.title;
  }
  return entry;
}

}  // namespace

RetitledToc retitleToc(const BookLines& lines, const Suggestion& suggestion,
                       const TocList& toc, bool keepOutside) {
  const FinderFacts facts(suggestion);
  const TitleSetting setting(lines, 0, lines.size(), [&](std::size_t line) {
    return readHeadingShape(lines.text(line), lines.encoding()).has_value();
  });
  RetitledToc titled;
  std::unordered_set<std::size_t> given;  // heading lines given an entry
  toc.forEachEntry([&](std::uint32_t offset, std::string_view text) {
    const std::size_t line = lines.lineAt(offset);
    if (!suggestion.body.covers(line)) {
      if (keepOutside) {
        titled.entries.push_back(entryOnItsOwn(setting, offset, text));
      } else {
        ++titled.outside;
      }
      return;
    }
    const FinderFacts::Found* found = facts.headingOn(line);
    if (found != nullptr && given.insert(line).second) {
      titled.entries.push_back(entryForHeading(lines, *found, offset, text));
    } else if (facts.suggests(offset, text)) {
      // As auto has it: one entry a heading, none on other lines.
      ++(found != nullptr ? titled.repeated : titled.noHeading);
    } else {
      titled.entries.push_back(entryOnItsOwn(setting, offset, text));
    }
  });
  return titled;
}

}  // namespace leafmark
