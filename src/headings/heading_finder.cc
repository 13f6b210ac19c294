#include "headings/heading_finder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "headings/heading_shape.h"
#include "headings/title_finder.h"
#include "toc/pattern_file.h"
#include "toc/toc_scan.h"
#include "util/string_printf.h"

namespace leafmark {

const char kAnyLineEnd[] = " *([[:cntrl:]]|$)";

namespace {

// A heading line is short and set off by blank lines.
constexpr std::size_t kMaxHeadingLength = 60;
// How many lines a family needs before it counts: numbered headings with a
// usual heading word need two; any other shape needs three.
constexpr std::size_t kMinKnownFamily = 2;
constexpr std::size_t kMinOtherFamily = 3;
// A pattern line holds at most kMaxPieceLength bytes; lists of titles are
// split well below that.
constexpr std::size_t kMaxListPattern = 900;
// All-capital titles need this many letters, and centred lines this indent.
constexpr std::size_t kMinCapitalLetters = 4;
constexpr std::size_t kCentredIndent = 8;
// How far below its heading a title may stand.
constexpr std::size_t kTitleLines = 6;

enum class FamilyKind { kNumbered, kBareNumeral, kNamed, kListed };

struct Family {
  FamilyKind kind = FamilyKind::kNumbered;
  HeadingShape shape;  // of the first line
  bool indented = false;
  bool anyTitle = false;
  bool sharedPunctuation = true;
  std::vector<std::size_t> lines;
  std::vector<HeadingShape> shapes;  // of each line
  std::vector<std::string> words;    // named headings, spelled numbers, titles
  std::set<int> values;
};

bool isIsolated(const BookLines& lines, const BookBody& body, std::size_t i) {
  if (lines.isBlank(i) || !body.covers(i)) return false;
  if (trimBlanks(lines.text(i)).size() > kMaxHeadingLength) return false;
  bool blankBefore = i == 0 || lines.isBlank(i - 1) || !body.covers(i - 1);
  bool blankAfter = i + 1 >= lines.size() || lines.isBlank(i + 1);
  return blankBefore && blankAfter;
}

std::string numberPattern(const Family& family) {
  switch (family.shape.number) {
    case NumberStyle::kRomanUpper:
      return "[IVXLCDM]+";
    case NumberStyle::kRomanLower:
      return "[ivxlcdm]+";
    case NumberStyle::kArabic:
      return "[0-9]+";
    case NumberStyle::kSpelled:
      break;
  }
  std::string alternatives;
  for (const std::string& word : family.words) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += escapeForPattern(word);
  }
  return "(" + alternatives + ")";
}

std::string familyKey(const HeadingShape& shape) {
  return stringPrintf("%d|%s|%d|%d", static_cast<int>(shape.kind),
                      shape.word.c_str(), static_cast<int>(shape.number),
                      shape.indent > 0 ? 1 : 0);
}

void addLine(Family* family, const HeadingShape& shape, std::size_t line) {
  if (family->lines.empty()) family->shape = shape;
  family->lines.push_back(line);
  family->shapes.push_back(shape);
  family->indented = family->indented || shape.indent > 0;
  family->anyTitle = family->anyTitle || shape.hasTitle;
  family->sharedPunctuation = family->sharedPunctuation &&
                              shape.punctuation == family->shape.punctuation;
  family->values.insert(shape.value);
  // Named headings and titles keep their words; spelled-out numbers too.
  const bool byWord =
      family->kind == FamilyKind::kNamed || family->kind == FamilyKind::kListed;
  const std::string& word = byWord ? shape.word : shape.numberText;
  if ((byWord || shape.number == NumberStyle::kSpelled) &&
      std::find(family->words.begin(), family->words.end(), word) ==
          family->words.end()) {
    family->words.push_back(word);
  }
}

// Numbers that count 1, 2, 3 (or 2, 3, 4) as headings do; letters read as
// roman numbers ("NOTE C.", "NOTE M.") do not.
bool countsFromOne(const std::set<int>& values) {
  int run = 0;
  for (int value = 1; value <= 2 && run < int(kMinOtherFamily); ++value) {
    run = 0;
    while (values.count(value + run) != 0) ++run;
  }
  return run >= int(kMinOtherFamily);
}

// Whether a family is worth a pattern.
bool isHeadingFamily(const Family& family) {
  switch (family.kind) {
    case FamilyKind::kNumbered:
      return family.shape.knownWord ? family.lines.size() >= kMinKnownFamily
                                    : countsFromOne(family.values);
    case FamilyKind::kBareNumeral:
      return countsFromOne(family.values);
    case FamilyKind::kNamed:
      return true;
    case FamilyKind::kListed:
      return family.lines.size() >= kMinOtherFamily;
  }
  return false;
}

// Higher levels first: books, parts and volumes before chapters.
int levelOf(const Family& family) {
  const std::string word = asciiLower(family.shape.word);
  if (family.kind != FamilyKind::kNumbered) return 3;
  if (word == "book" || word == "part" || word == "volume" || word == "vol" ||
      word == "act" || word == "division") {
    return 0;
  }
  return family.shape.knownWord ? 1 : 2;
}

// The patterns to try for a family, loosest first; `indented` lets a
// heading start after spaces.
std::vector<std::string> patternLadder(const Family& family, bool indented) {
  const std::string start = indented ? "^ *" : "^";
  std::vector<std::string> ladder;
  if (family.kind == FamilyKind::kListed || family.kind == FamilyKind::kNamed) {
    std::string list;
    for (const std::string& word : family.words) {
      if (!list.empty()) list += '|';
      list += escapeForPattern(word);
    }
    const std::string head =
        start + (family.words.size() == 1 ? list : "(" + list + ")");
    if (family.kind == FamilyKind::kNamed) {
      ladder.push_back(head + "\\>.*");
      ladder.push_back(head + "\\.?" + kAnyLineEnd);
    } else {
      ladder.push_back(head);
      ladder.push_back(head + kAnyLineEnd);
    }
    return ladder;
  }
  std::string head = start;
  if (family.kind == FamilyKind::kNumbered) {
    head += escapeForPattern(family.shape.word) + " ";
  }
  head += numberPattern(family);
  if (family.sharedPunctuation) {
    head += escapeForPattern(family.shape.punctuation);
  } else {
    head += "[.:]?";
  }
  if (family.kind == FamilyKind::kBareNumeral) {
    ladder.push_back(head + kAnyLineEnd);
    return ladder;
  }
  if (family.anyTitle) {
    ladder.push_back(head + ".*");
    ladder.push_back(head + "( .*|" + std::string(kAnyLineEnd + 2) + ")");
  } else {
    ladder.push_back(head);
    ladder.push_back(head + kAnyLineEnd);
  }
  return ladder;
}

// The ladder of a family, and for an indented one the same without the
// indent, which leaves out an indented contents list.
std::vector<std::string> patternsToTry(const Family& family) {
  std::vector<std::string> ladder = patternLadder(family, family.indented);
  if (family.indented) {
    for (std::string& pattern : patternLadder(family, false)) {
      ladder.push_back(std::move(pattern));
    }
  }
  return ladder;
}

struct CheckedPattern {
  std::string pattern;
  TocList entries;
  std::size_t outside = 0;
  std::size_t stray = 0;   // inside the body, but on no line of the family
  std::size_t missed = 0;  // lines of the family with no entry
  bool compiles = false;
};

// What the book to check against holds: its lines, its body, and the
// book as the scan reads it, shared by every check.
struct CheckContext {
  const BookLines& lines;
  const BookBody& body;
  std::string_view scanBook;
};

CheckedPattern checkPattern(const std::string& pattern,
                            const CheckContext& context,
                            const std::set<std::size_t>& familyLines) {
  const BookLines& lines = context.lines;
  const BookBody& body = context.body;
  CheckedPattern checked;
  checked.pattern = pattern;
  CompiledPattern compiled = CompiledPattern::compile(pattern);
  checked.compiles = compiled.ok();
  if (!checked.compiles) return checked;
  if (!lines.book().empty()) {
    scanBook(compiled, context.scanBook, &checked.entries);
  }
  std::set<std::size_t> hit;
  for (const TocEntry& entry : checked.entries.entries()) {
    std::size_t line = lines.lineAt(entry.offset);
    if (!body.covers(line)) {
      ++checked.outside;
    } else if (familyLines.count(line) == 0) {
      ++checked.stray;
    } else {
      hit.insert(line);
    }
  }
  checked.missed = familyLines.size() - hit.size();
  return checked;
}

// The first pattern of the ladder that keeps to the family, or the one
// that strays least.
CheckedPattern tightestFit(const std::vector<std::string>& ladder,
                           const CheckContext& context, const Family& family) {
  const std::set<std::size_t> familyLines(family.lines.begin(),
                                          family.lines.end());
  CheckedPattern best;
  bool haveBest = false;
  for (const std::string& pattern : ladder) {
    CheckedPattern checked = checkPattern(pattern, context, familyLines);
    if (!checked.compiles || checked.entries.empty()) continue;
    if (checked.outside == 0 && checked.stray == 0 && checked.missed == 0) {
      return checked;
    }
    // An entry outside the body is the worst; a missed heading next.
    auto cost = [](const CheckedPattern& c) {
      return c.outside * 1000 + c.missed * 10 + c.stray;
    };
    if (!haveBest || cost(checked) < cost(best)) {
      best = std::move(checked);
      haveBest = true;
    }
  }
  return best;
}

bool isAllCapitals(std::string_view text) {
  std::size_t letters = 0;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return false;
    if (c >= 'A' && c <= 'Z') ++letters;
  }
  return letters >= kMinCapitalLetters;
}

// A family without the lines already taken by others.
void dropTaken(Family* family, const std::set<std::size_t>& taken) {
  Family kept;
  kept.kind = family->kind;
  for (std::size_t i = 0; i < family->lines.size(); ++i) {
    if (taken.count(family->lines[i]) == 0) {
      addLine(&kept, family->shapes[i], family->lines[i]);
    }
  }
  *family = std::move(kept);
}

// Headings with a number or a name, grouped by shape.
std::vector<Family> shapedFamilies(const BookLines& lines, const BookBody& body,
                                   std::set<std::size_t>* taken) {
  std::map<std::string, Family> byKey;
  std::vector<std::string> order;
  for (std::size_t i = body.firstLine; i < body.endLine; ++i) {
    if (!isIsolated(lines, body, i)) continue;
    std::optional<HeadingShape> shape = readHeadingShape(lines.text(i));
    if (!shape) continue;
    // Named headings share one family per indentation.
    HeadingShape keyShape = *shape;
    if (shape->kind == HeadingKind::kNamed) keyShape.word.clear();
    const std::string key = familyKey(keyShape);
    auto [it, added] = byKey.try_emplace(key);
    if (added) {
      order.push_back(key);
      it->second.kind =
          shape->kind == HeadingKind::kNumbered      ? FamilyKind::kNumbered
          : shape->kind == HeadingKind::kBareNumeral ? FamilyKind::kBareNumeral
                                                     : FamilyKind::kNamed;
    }
    addLine(&it->second, *shape, i);
  }
  // Numbered families first, so that the titles below their headings are
  // known before headings by name are chosen.
  std::stable_partition(order.begin(), order.end(),
                        [&](const std::string& key) {
                          return byKey[key].kind != FamilyKind::kNamed;
                        });
  std::vector<Family> families;
  for (const std::string& key : order) {
    Family& family = byKey[key];
    if (family.kind == FamilyKind::kNamed) dropTaken(&family, *taken);
    if (!isHeadingFamily(family)) continue;
    taken->insert(family.lines.begin(), family.lines.end());
    // The lines below a heading that has no title of its own hold its
    // title, which the title finder adds; they are no headings.
    if (family.kind != FamilyKind::kNamed && !family.anyTitle) {
      for (std::size_t line : family.lines) {
        for (std::size_t below = 1; below <= kTitleLines; ++below) {
          taken->insert(line + below);
        }
      }
    }
    families.push_back(std::move(family));
  }
  return families;
}

// Titles set as lines of their own: those the contents list names, or,
// in a book with no other headings, all-capital or centred lines.
Family listedTitles(const BookLines& lines, const BookBody& body,
                    const std::set<std::size_t>& taken, bool otherHeadings) {
  const std::set<std::string> listed(body.contentsTitles.begin(),
                                     body.contentsTitles.end());
  Family byContents, capitals, centred;
  for (Family* family : {&byContents, &capitals, &centred}) {
    family->kind = FamilyKind::kListed;
  }
  for (std::size_t i = body.firstLine; i < body.endLine; ++i) {
    if (taken.count(i) != 0 || !isIsolated(lines, body, i)) continue;
    std::string_view text = lines.text(i);
    HeadingShape shape;
    shape.indent = indentOf(text);
    shape.word = std::string(trimBlanks(text));
    Family* family = nullptr;
    if (listed.count(normaliseTitle(text)) != 0) {
      family = &byContents;
    } else if (otherHeadings) {
      continue;
    } else if (shape.indent == 0 && isAllCapitals(text)) {
      family = &capitals;
    } else if (shape.indent >= kCentredIndent) {
      family = &centred;
    } else {
      continue;
    }
    addLine(family, shape, i);
  }
  for (Family* family : {&byContents, &capitals, &centred}) {
    if (isHeadingFamily(*family)) return *family;
  }
  return Family{};
}

// A list of titles too long for one pattern line, split.
std::vector<Family> splitLongList(const Family& family) {
  std::vector<Family> parts;
  Family part = family;
  part.words.clear();
  std::size_t length = 0;
  for (const std::string& word : family.words) {
    std::size_t cost = escapeForPattern(word).size() + 1;
    if (!part.words.empty() && length + cost > kMaxListPattern) {
      parts.push_back(part);
      part.words.clear();
      length = 0;
    }
    part.words.push_back(word);
    length += cost;
  }
  if (!part.words.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

std::string countOfEntries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

std::string escapeForPattern(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr && c != '\0') {
      escaped += c == '\\' ? "[\\]" : std::string("\\") + c;
    } else {
      escaped += c;
    }
  }
  return escaped;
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
  suggestion.body = findBody(lines);
  const BookBody& body = suggestion.body;
  std::set<std::size_t> taken;
  std::vector<Family> families = shapedFamilies(lines, body, &taken);
  const bool numbered =
      std::any_of(families.begin(), families.end(), [](const Family& f) {
        return f.kind == FamilyKind::kNumbered ||
               f.kind == FamilyKind::kBareNumeral;
      });
  Family listed = listedTitles(lines, body, taken, numbered);
  if (!listed.lines.empty()) {
    for (Family& part : splitLongList(listed)) families.push_back(part);
  }
  std::stable_sort(
      families.begin(), families.end(),
      [](const Family& a, const Family& b) { return levelOf(a) < levelOf(b); });

  const CheckContext context{lines, body, lines.book()};
  std::set<std::uint32_t> offsets;
  for (const Family& family : families) {
    CheckedPattern checked =
        tightestFit(patternsToTry(family), context, family);
    if (checked.entries.empty()) continue;
    bool addsEntries = false;
    for (const TocEntry& entry : checked.entries.entries()) {
      addsEntries = offsets.insert(entry.offset).second || addsEntries;
    }
    if (!addsEntries) continue;
    if (checked.outside > 0) {
      suggestion.warnings.push_back(stringPrintf(
          "pattern %zu gives %s outside the body; auto leaves them out, "
          "or edit the pattern",
          suggestion.patterns.size() + 1,
          countOfEntries(checked.outside).c_str()));
    }
    suggestion.patterns.push_back(SuggestedPattern{
        checked.pattern, std::move(checked.entries), checked.outside});
  }
  return suggestion;
}

TocList bodyTocWithTitles(const BookLines& lines,
                          const Suggestion& suggestion) {
  // The entries of each pattern, added pattern by pattern as leafmark
  // adds them: the scans need not run again.
  TocList inBody;
  for (const SuggestedPattern& pattern : suggestion.patterns) {
    for (const TocEntry& entry : pattern.entries.entries()) {
      if (suggestion.body.covers(lines.lineAt(entry.offset))) {
        inBody.add(entry.offset, entryText(entry));
      }
    }
  }
  return addTitles(lines, inBody);
}

std::string describeSuggestion(const Suggestion& suggestion,
                               const BookLines& lines) {
  const BookBody& body = suggestion.body;
  auto byteAt = [&](std::size_t line) -> std::size_t {
    return line < lines.size() ? lines.start(line) : lines.book().size();
  };
  std::string report = stringPrintf(
      "body: lines %zu to %zu (bytes %zu to %zu)%s\n", body.firstLine + 1,
      body.endLine, byteAt(body.firstLine), byteAt(body.endLine),
      body.markers ? ", between the start and end markers" : "");
  if (body.hasContents()) {
    report += stringPrintf(
        "contents list: lines %zu to %zu, %zu titles, left out of the TOC\n",
        body.contentsFirst + 1, body.contentsEnd, body.contentsTitles.size());
  }
  for (std::size_t i = 0; i < suggestion.patterns.size(); ++i) {
    const SuggestedPattern& pattern = suggestion.patterns[i];
    const auto& entries = pattern.entries.entries();
    report += stringPrintf("pattern %zu: %s\n  %s, first %s, last %s\n", i + 1,
                           pattern.pattern.c_str(),
                           countOfEntries(entries.size()).c_str(),
                           describeEntry(entries.front()).c_str(),
                           describeEntry(entries.back()).c_str());
  }
  for (const std::string& warning : suggestion.warnings) {
    report += "warning: " + warning + "\n";
  }
  return report;
}

}  // namespace leafmark
