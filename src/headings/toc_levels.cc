/*
 * Turns entries with their levels into the texts of a TOC in one of three forms, and the form
 * names to and from their enum. tocInForm asks textsInForm for the texts, which picks the flat,
 * indented or path builder, and then pairs each text with its entry's offset. The builders
 * therefore return exactly one text per entry, in the entries' order. Nothing is kept between
 * calls; the path builder alone works in rounds, because lengthening some texts can change which
 * ones repeat.
 */
#include "headings/toc_levels.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "headings/heading_shape.h"
#include "headings/title_finder.h"
#include "util/byte_scan.h"

namespace leafmark {
namespace {

// The indent of one level below the top.
constexpr std::size_t kIndentPerLevel = 2;

constexpr std::string_view kUtf8Joiner = " \xC2\xB7 ";
constexpr std::string_view kAsciiJoiner = " / ";

struct NamedForm {
  const char* name;
  LevelForm form;
};
// Both directions of the name lookup read this table. kLevelFormNames spells the same names out by
// hand, so a new form has to go into both.
constexpr NamedForm kForms[] = {{"flat", LevelForm::kFlat},
                                {"indent", LevelForm::kIndent},
                                {"path", LevelForm::kPath}};

std::vector<std::string> flatTexts(const std::vector<TitledEntry>& entries,
                                   BookEncoding encoding) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const TitledEntry& entry : entries) {
    texts.push_back(titledEntry(entry.heading, entry.title, encoding));
  }
  return texts;
}

std::vector<std::string> indentedTexts(const std::vector<TitledEntry>& entries,
                                       BookEncoding encoding) {
  // 0 means that no level has been seen yet, so levels must count from 1. Levels 2, 3, 2 give a
  // top of 2 and indents of 0, 2 and 0 spaces.
  int top = 0;
  for (const TitledEntry& entry : entries) {
    if (top == 0 || entry.level < top) top = entry.level;
  }
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const TitledEntry& entry : entries) {
    const std::size_t indent =
        kIndentPerLevel * static_cast<std::size_t>(entry.level - top);
    // Such an indent leaves no room for text, and past the limit the unsigned subtraction below
    // would wrap round; the entry becomes spaces alone.
    if (indent >= kMaxEntryText) {
      texts.push_back(std::string(kMaxEntryText, ' '));
      continue;
    }
    texts.push_back(std::string(indent, ' ') +
                    cutAtWordBoundary(joinTitle(entry.heading, entry.title),
                                      kMaxEntryText - indent, encoding));
  }
  return texts;
}

// The entries above each entry that it lies in, nearest first: the
// nearest of a higher level (a smaller number), the nearest above that of
// a higher level still, and so on.
std::vector<std::vector<std::size_t>> divisionsAbove(
    const std::vector<TitledEntry>& entries) {
  std::vector<std::vector<std::size_t>> above(entries.size());
  // A stack of indices whose levels strictly increase. With levels 1, 2, 3, 2 the third entry gets
  // {1, 0}; the fourth pops entries 2 and 1 and gets {0}.
  std::vector<std::size_t> open;  // levels rising from the bottom
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // An equal level is popped too, since a sibling does not contain the entry.
    while (!open.empty() && entries[open.back()].level >= entries[i].level) {
      open.pop_back();
    }
    // Copied before the entry itself is pushed, so it is never among its own divisions.
    above[i].assign(open.rbegin(), open.rend());
    open.push_back(i);
  }
  return above;
}

// The texts with paths where a text repeats. A group of entries that show
// one text takes one division more in front, as long as that tells some
// of them apart; entries whose flat text is unique keep it.
std::vector<std::string> pathTexts(const std::vector<TitledEntry>& entries,
                                   const BookLines& lines) {
  const BookEncoding encoding = lines.encoding();
  const std::vector<std::string> flat = flatTexts(entries, encoding);
  // The keys are views into flat, which is const and outlives the map.
  std::unordered_map<std::string_view, std::size_t> flatCount;
  for (const std::string& text : flat) ++flatCount[text];
  const std::vector<std::vector<std::size_t>> above = divisionsAbove(entries);
  std::vector<std::string> shortForms(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    shortForms[i] = shortFormOf(entries[i].heading, encoding);
  }
  const std::string_view joiner = pathJoiner(lines);
  auto textAt = [&](std::size_t i, std::size_t depth) {
    if (depth == 0) return flat[i];
    std::string text;
    // Divisions are stored nearest first, so counting down puts the outermost in front.
    for (std::size_t d = depth; d-- > 0;) {
      text += shortForms[above[i][d]];
      text += joiner;
    }
    text += joinTitle(entries[i].heading, entries[i].title);
    return cutAtWordBoundary(text, kMaxEntryText, encoding);
  };

  std::vector<std::size_t> depth(entries.size(), 0);
  std::vector<std::string> shown = flat;
  // Each round regroups by the texts now shown. It ends because a further round needs an entry to
  // have gone deeper, and depth[i] cannot pass above[i].size().
  for (bool changed = true; changed;) {
    changed = false;
    std::unordered_map<std::string_view, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      groups[shown[i]].push_back(i);
    }
    // Changes wait here until the groups have been walked: the keys of groups are views into
    // shown, and overwriting a text there would pull a key from under the map.
    std::vector<std::pair<std::size_t, std::string>> deeper;
    for (const auto& [text, members] : groups) {
      if (members.size() < 2) continue;
      std::vector<std::pair<std::size_t, std::string>> next;
      for (std::size_t i : members) {
        // An entry with a unique flat text can still share a group when another's path comes out
        // the same; it stays put and the others may move on. So does one with no division left.
        if (flatCount[flat[i]] < 2 || depth[i] >= above[i].size()) continue;
        next.emplace_back(i, textAt(i, depth[i] + 1));
      }
      // All of them alike again, one division deeper: the book prints the
      // text twice in one division.
      const bool alike =
          next.size() == members.size() &&
          std::all_of(next.begin(), next.end(), [&](const auto& change) {
            return change.second == next.front().second;
          });
      if (alike) continue;
      for (auto& change : next) deeper.push_back(std::move(change));
    }
    for (auto& [i, text] : deeper) {
      ++depth[i];
      shown[i] = std::move(text);
      changed = true;
    }
  }
  return shown;
}

}  // namespace

const char kLevelFormNames[] = "flat|indent|path";

// The match is exact, case included; on false *form is left untouched.
bool parseLevelForm(std::string_view name, LevelForm* form) {
  for (const NamedForm& named : kForms) {
    if (name == named.name) {
      *form = named.form;
      return true;
    }
  }
  return false;
}

const char* levelFormName(LevelForm form) {
  for (const NamedForm& named : kForms) {
    if (form == named.form) return named.name;
  }
  // Reached only by a value outside the table.
  return "flat";
}

std::string_view pathJoiner(const BookLines& lines) {
  const std::string_view book = lines.book();
  const bool beyondAscii = firstNonAscii(book, 0) < book.size();
  return lines.encoding() == BookEncoding::kUtf8 && beyondAscii ? kUtf8Joiner
                                                                : kAsciiJoiner;
}

std::string shortFormOf(std::string_view heading, BookEncoding encoding) {
  // A byte order mark at the front of a heading would otherwise end up inside the paths of other
  // entries.
  if (startsWithUtf8ByteOrderMark(heading)) {
    heading.remove_prefix(kUtf8ByteOrderMark.size());
  }
  const std::optional<HeadingShape> shape = readHeadingShape(heading, encoding);
  // A named heading, or one with an empty head, gives its whole text, so a division with text
  // never adds a bare joiner.
  if (shape && shape->kind != HeadingKind::kNamed && !shape->head.empty()) {
    return std::string(trimBlanks(shape->head));
  }
  return std::string(trimBlanks(heading));
}

std::vector<std::string> textsInForm(const std::vector<TitledEntry>& entries,
                                     LevelForm form, const BookLines& lines) {
  switch (form) {
    case LevelForm::kFlat:
      // Flat shares the return after the switch, which also covers a value outside the enum.
      break;
    case LevelForm::kIndent:
      return indentedTexts(entries, lines.encoding());
    case LevelForm::kPath:
      return pathTexts(entries, lines);
  }
  return flatTexts(entries, lines.encoding());
}

TocList tocInForm(const std::vector<TitledEntry>& entries, LevelForm form,
                  const BookLines& lines) {
  const std::vector<std::string> texts = textsInForm(entries, form, lines);
  TocList toc;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    toc.add(entries[i].offset, texts[i]);
  }
  return toc;
}

std::string levelDigits(const std::vector<TitledEntry>& entries) {
  std::string digits;
  digits.reserve(entries.size());
  for (const TitledEntry& entry : entries) {
    // Clamped so that a level always takes one character and digit i belongs to entry i: level 12
    // shows as 9, a negative one as 0.
    digits += static_cast<char>('0' + std::clamp(entry.level, 0, 9));
  }
  return digits;
}

}  // namespace leafmark
