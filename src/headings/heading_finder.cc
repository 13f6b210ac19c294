#include "headings/heading_finder.h"

#include <algorithm>
#include <map>
#include <optional>

#include "headings/heading_families.h"
#include "headings/heading_levels.h"
#include "headings/title_finder.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

// Whether the heading is printed again a few lines below, after an
// epigraph: what stands between is no title.
bool printedAgainBelow(const BookLines& lines, const Candidate& candidate) {
  const std::size_t end =
      std::min(lines.size(), candidate.line + 1 + kThresholds.titleSearchLines);
  for (std::size_t line = candidate.line + 1; line < end; ++line) {
    if (trimBlanks(lines.text(line)) == candidate.text) return true;
  }
  return false;
}

// How a title closes: its last mark (".", "!"), or a letter's (any
// other byte).
char closingOf(std::string_view title) {
  const char last = title.empty() ? ' ' : title.back();
  return last == '.' || last == '!' || last == '?' || last == ':' ||
                 last == ';' || last == ','
             ? last
             : 'a';
}

// Of the titles `below` that `counted` picks, how many, and the value
// that `of` gives most of them.
template <typename Value>
struct Commonest {
  Value value{};
  std::size_t counted = 0;
};

template <typename Value, typename Pick, typename Of>
Commonest<Value> commonest(const std::vector<TitleBelow>& below, Pick counted,
                           Of of) {
  std::map<Value, std::size_t> counts;
  Commonest<Value> result;
  for (const TitleBelow& title : below) {
    if (!counted(title)) continue;
    ++counts[of(title)];
    ++result.counted;
  }
  std::size_t most = 0;
  for (const auto& [value, count] : counts) {
    if (count > most) {
      most = count;
      result.value = value;
    }
  }
  return result;
}

// Whether the family sets the title `title` gives only by its family
// (TitleBelow::byFamily) as it sets its own, most of its `needing` members
// titled so: on the very next line, closing as most of the others close;
// or a summary set apart by the others' gaps, the other way round.
bool setAsFamilyTitles(const std::vector<TitleBelow>& below,
                       std::size_t needing, const TitleBelow& title) {
  const bool nextLine = title.place.nextLine;
  auto titledAlike = [&](const TitleBelow& t) {
    return t.strength != TitleStrength::kNone && t.place.nextLine == nextLine;
  };
  if (nextLine) {
    const Commonest<char> closing =
        commonest<char>(below, titledAlike,
                        [](const TitleBelow& t) { return closingOf(t.text); });
    return closing.counted * 2 > needing &&
           closingOf(title.byFamily) == closing.value;
  }
  using Gaps = std::pair<std::size_t, std::size_t>;
  const Commonest<Gaps> gaps = commonest<Gaps>(
      below, titledAlike,
      [](const TitleBelow& t) { return Gaps(t.place.above, t.place.below); });
  return gaps.counted * 2 > needing && gaps.value.first < gaps.value.second &&
         gaps.value.first == title.place.below &&
         gaps.value.second == title.place.above;
}

// Stage 8: the titles of a family's headings. A line that needs a title
// takes a strong one (capitals, italics) always, a weak one (a line in
// mixed case) when half at least of its family's lines that need one have
// one, and one its family's setting alone makes (setAsFamilyTitles) when
// that is how the family sets its titles.
std::vector<std::string> familyTitles(const CandidateLines& candidates,
                                      const Family& family,
                                      const TitleSetting& setting) {
  const BookLines& lines = candidates.lines();
  std::vector<std::string> titles(family.members.size());
  if (!rulesFor(family.kind).takesTitleBelow) return titles;
  std::vector<TitleBelow> below(family.members.size());
  std::size_t needing = 0, titled = 0;
  for (std::size_t m = 0; m < family.members.size(); ++m) {
    const Candidate& candidate = candidates[family.members[m]];
    if (candidate.shape && candidate.shape->hasTitle) continue;
    ++needing;
    if (printedAgainBelow(lines, candidate)) continue;
    below[m] = titleBelow(setting, candidate.line);
    if (below[m].strength != TitleStrength::kNone) ++titled;
  }
  const bool weakAgreed = titled * 2 >= needing;
  for (std::size_t m = 0; m < family.members.size(); ++m) {
    if (below[m].strength == TitleStrength::kStrong ||
        (below[m].strength == TitleStrength::kWeak && weakAgreed)) {
      titles[m] = below[m].text;
    } else if (!below[m].byFamily.empty() &&
               setAsFamilyTitles(below, needing, below[m])) {
      titles[m] = below[m].byFamily;
    }
  }
  return titles;
}

// The bytes of a note's number glued to the end of the line `line`.
std::size_t noteDigitsOn(const TitleSetting& setting, std::size_t line) {
  return setting.noteNumberAtEnd(trimBlanks(setting.lines().text(line)), line);
}

std::size_t entryOffsetLine(const BookLines& lines, std::uint32_t offset) {
  return lines.lineAt(offset);
}

}  // namespace

std::string countOfEntries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

std::string Suggestion::patternFile() const {
  std::string file;
  for (const SuggestedPattern& pattern : patterns) {
    file += pattern.pattern + "\n";
  }
  return file;
}

Suggestion suggestPatterns(const BookLines& lines) {
  Suggestion suggestion;
  suggestion.notText = findNotText(lines.book());
  if (suggestion.notText) return suggestion;
  suggestion.body = findBody(lines);  // stage 1
  std::optional<CandidateLines> read(std::in_place, lines,
                                     suggestion.body);  // stages 2, 3
  std::vector<Family> families = findFamilies(*read);   // 4 to 7
  // Headings set right under a line of text: read again, each opening a
  // block of its own.
  const std::vector<std::size_t> underText = headingsUnderText(*read, families);
  if (!underText.empty()) {
    read.emplace(lines, suggestion.body, underText);
    families = findFamilies(*read);
  }
  const CandidateLines& candidates = *read;
  std::vector<bool> headingLine(lines.size(), false);
  for (const Family& family : families) {
    for (std::size_t index : family.members) {
      headingLine[candidates[index].line] = true;
    }
  }
  const TitleSetting titleSetting(
      lines, suggestion.body.firstLine, suggestion.body.endLine,
      [&](std::size_t line) { return headingLine[line]; });
  const std::vector<CheckedPatterns> checked =
      writePatterns(candidates, families);  // stage 9
  const std::vector<int> levels = nestedLevels(candidates, families);

  // Each family's patterns, in order, less those that add no entry; and
  // each family's headings, with their titles (stage 8), where its
  // patterns give them an entry.
  std::map<std::uint32_t, bool> offsets;
  std::vector<FoundHeading> headings;
  for (std::size_t f = 0; f < families.size(); ++f) {
    const Family& family = families[f];
    const CheckedPatterns& check = checked[f];
    const std::vector<std::string> titles =
        familyTitles(candidates, family, titleSetting);
    std::map<std::size_t, std::size_t> member;  // line -> member
    for (std::size_t m = 0; m < family.members.size(); ++m) {
      member[candidates[family.members[m]].line] = m;
    }
    const std::size_t firstPattern = suggestion.patterns.size();
    for (std::size_t p = 0; p < check.patterns.size(); ++p) {
      bool adds = false;
      check.entries[p].forEachEntry(
          [&](std::uint32_t offset, std::string_view) {
            adds = offsets.emplace(offset, true).second || adds;
          });
      if (!adds) continue;
      const std::size_t number = suggestion.patterns.size();
      SuggestedPattern suggested;
      suggested.pattern = check.patterns[p];
      suggested.entries = check.entries[p];
      suggested.kind = family.kind;
      suggested.level = family.level;
      check.entries[p].forEachEntry(
          [&](std::uint32_t offset, std::string_view) {
            const std::size_t line = entryOffsetLine(lines, offset);
            if (!suggestion.body.covers(line)) {
              ++suggested.outside;
              return;
            }
            auto it = member.find(line);
            if (it == member.end()) {
              ++suggested.stray;
              return;
            }
            FoundHeading heading;
            heading.line = line;
            heading.offset = offset;
            heading.pattern = number;
            heading.level = levels[f];
            heading.title = titles[it->second];
            heading.noteDigits = noteDigitsOn(titleSetting, line);
            headings.push_back(std::move(heading));
            member.erase(it);
          });
      suggestion.patterns.push_back(std::move(suggested));
    }
    for (std::size_t p = firstPattern; p < suggestion.patterns.size(); ++p) {
      const SuggestedPattern& pattern = suggestion.patterns[p];
      if (pattern.outside == 0) continue;
      suggestion.warnings.push_back(stringPrintf(
          "pattern %zu gives %s outside the body; auto leaves them out, "
          "or edit the pattern",
          p + 1, countOfEntries(pattern.outside).c_str()));
    }
  }
  std::stable_sort(headings.begin(), headings.end(),
                   [](const FoundHeading& a, const FoundHeading& b) {
                     return a.offset < b.offset;
                   });
  suggestion.headings = std::move(headings);
  return suggestion;
}

std::string_view headingTextOf(const BookLines& lines, std::size_t line,
                               std::string_view match) {
  if (match.size() < kMaxEntryText) return match;
  const std::string_view text = lines.text(line);
  const std::size_t at = text.find(match);
  return at == std::string_view::npos ? match : text.substr(at);
}

std::string headingEntryText(const BookLines& lines,
                             const FoundHeading& heading,
                             std::string_view match) {
  // Trimmed at both ends, titled or not: auto's entries as they have
  // always been; its italics marks and doubled blanks off.
  std::string_view text = trimBlanks(headingTextOf(lines, heading.line, match));
  if (heading.noteDigits > 0 && text.size() > heading.noteDigits &&
      text == trimBlanks(lines.text(heading.line))) {
    text.remove_suffix(heading.noteDigits);
  }
  return withoutItalicMarks(text);
}

std::vector<std::optional<std::string_view>> headingMatches(
    const Suggestion& suggestion) {
  // Each pattern's entries, read once: offset and text, by offset.
  using Entries = std::vector<std::pair<std::uint32_t, std::string_view>>;
  std::vector<Entries> byPattern(suggestion.patterns.size());
  for (std::size_t p = 0; p < suggestion.patterns.size(); ++p) {
    suggestion.patterns[p].entries.forEachEntry(
        [&](std::uint32_t offset, std::string_view text) {
          byPattern[p].emplace_back(offset, text);
        });
  }
  std::vector<std::optional<std::string_view>> matches;
  matches.reserve(suggestion.headings.size());
  for (const FoundHeading& heading : suggestion.headings) {
    const Entries& entries = byPattern[heading.pattern];
    auto it = std::lower_bound(
        entries.begin(), entries.end(), heading.offset,
        [](const std::pair<std::uint32_t, std::string_view>& entry,
           std::uint32_t offset) { return entry.first < offset; });
    matches.emplace_back();
    if (it != entries.end() && it->first == heading.offset) {
      matches.back() = it->second;
    }
  }
  return matches;
}

std::vector<TitledEntry> bodyTocEntries(const BookLines& lines,
                                        const Suggestion& suggestion) {
  const std::vector<std::optional<std::string_view>> matches =
      headingMatches(suggestion);
  std::vector<TitledEntry> toc;
  for (std::size_t h = 0; h < suggestion.headings.size(); ++h) {
    if (!matches[h]) continue;
    const FoundHeading& heading = suggestion.headings[h];
    TitledEntry entry;
    entry.offset = heading.offset;
    entry.heading = headingEntryText(lines, heading, *matches[h]);
    entry.title = heading.title;
    entry.level = heading.level;
    toc.push_back(std::move(entry));
  }
  return toc;
}

TocList bodyTocWithTitles(const BookLines& lines,
                          const Suggestion& suggestion) {
  TocList toc;
  for (const TitledEntry& entry : bodyTocEntries(lines, suggestion)) {
    toc.add(entry.offset,
            titledEntry(entry.heading, entry.title, lines.encoding()));
  }
  return toc;
}

}  // namespace leafmark
