#include "headings/toc_check.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "headings/toc_levels.h"
#include "headings/toc_look_alikes.h"
#include "headings/words.h"
#include "util/median.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

// The tokens read of an entry for its number: the label, the number and
// the start of a title.
constexpr std::size_t kNumberTokens = 8;

// Book text as a reason shows it.
std::string shown(std::string_view text) {
  return escapeForTerminal(cutAtUtf8Boundary(trimBlanks(text), kMaxEntryText));
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

int percentOf(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0
                    : static_cast<int>((100.0 * static_cast<double>(part)) /
                                           static_cast<double>(whole) +
                                       0.5);
}

// What an entry says of its number: "CHAPTER IV. The Chase" is the label
// CHAPTER, 4 and a title; "Erstes Kapitel" the label Kapitel after its
// number; "XII." a bare number.
struct Numbered {
  std::string run;          // the label folded and the number's style, or ""
  std::string_view label;   // as written; empty for a bare number
  bool labelAfter = false;  // after its number: "Erstes Kapitel"
  int value = 0;            // 0 where unknown
  bool titled = false;      // words follow the number (and label)
};

Numbered readHeadingNumber(std::string_view text, BookEncoding encoding) {
  Numbered numbered;
  const std::vector<Token> tokens =
      tokenize(trimBlanks(text), encoding, kNumberTokens);
  if (tokens.empty()) return numbered;
  std::size_t after = 0;
  ReadNumber number = readNumber(tokens, 0, encoding);
  if (number.tokens > 0) {
    after = number.tokens;
    // A spelled number before its label: "Erstes Kapitel", "FIRST ACT".
    if (number.style == NumberStyle::kSpelled && after < tokens.size() &&
        tokens[after].kind == TokenKind::kWord) {
      numbered.label = tokens[after++].text;
      numbered.labelAfter = true;
    }
  } else if (tokens[0].kind == TokenKind::kWord) {
    number = readNumber(tokens, 1, encoding);
    if (number.tokens == 0) return numbered;
    numbered.label = tokens[0].text;
    after = 1 + number.tokens;
  } else {
    return numbered;
  }
  numbered.run = foldWord(numbered.label, encoding) + "#" +
                 std::to_string(static_cast<int>(number.style));
  numbered.value = number.value;
  // A title is words after the number, notes ("[8]", "[31 - ...") left
  // out; more numbers of the heading's style ("XIII. XIV") are none.
  const bool roman = number.style == NumberStyle::kRomanUpper ||
                     number.style == NumberStyle::kRomanLower;
  bool inNote = false;
  for (std::size_t i = after; i < tokens.size() && !numbered.titled; ++i) {
    const Token& token = tokens[i];
    if (token.kind == TokenKind::kMark) {
      if (token.text == "[") inNote = true;
      if (token.text == "]") inNote = false;
    } else if (!inNote) {
      numbered.titled = token.kind == TokenKind::kDigits
                            ? number.style != NumberStyle::kArabic
                            : !roman || romanValue(token.text) == 0;
    }
  }
  return numbered;
}

// Whether `text` has the word `label` (folded) where a run's label stands,
// a word beside it in the number's place: "Einunddreißgstes Kapitel", a
// number misspelt, for "Kapitel" after its number.
bool hasLabelInPlace(std::string_view text, std::string_view label,
                     bool labelAfter, BookEncoding encoding) {
  const std::vector<Token> tokens = tokenize(trimBlanks(text), encoding, 2);
  if (tokens.size() < 2 || tokens[0].kind != TokenKind::kWord ||
      tokens[1].kind != TokenKind::kWord || !tokens[1].spaceBefore) {
    return false;
  }
  return foldWord(tokens[labelAfter ? 1 : 0].text, encoding) == label;
}

// The same of an entry that may carry its divisions in front, as auto
// --levels path writes them ("BOOK II / CHAPTER I", `joiner` between):
// its own heading's number, after every division's short form.
Numbered readNumbered(std::string_view text, std::string_view joiner,
                      BookEncoding encoding) {
  for (std::size_t at;
       !joiner.empty() && (at = text.find(joiner)) != std::string_view::npos;) {
    const Numbered division = readHeadingNumber(text.substr(0, at), encoding);
    if (division.run.empty() || division.titled) break;
    text.remove_prefix(at + joiner.size());
  }
  return readHeadingNumber(text, encoding);
}

// Whether `text` may hold a joiner of a path.
bool mayHoldPath(std::string_view text) {
  return text.find(" / ") != std::string_view::npos ||
         text.find(" \xC2\xB7 ") != std::string_view::npos;
}

class TocChecker {
 public:
  TocChecker(const BookLines& lines, const BookBody& body,
             const CheckedToc& toc)
      : lines_(lines), body_(body), toc_(toc), encoding_(lines.encoding()) {}

  std::vector<std::string> run();

 private:
  struct Item {
    const CheckedToc::Entry* entry;
    Numbered numbered;
    int run = -1;     // its numbered run, or -1
    int family = -1;  // its run, or else its first word, as a number
  };
  // The first block below a heading line, past blank lines and notes,
  // within kCheckLimits.nearbyLines; no lines when there is none.
  struct Block {
    std::size_t first = 0;
    std::size_t lines = 0;  // counted up to one past maxHeadingBlock
    unsigned indent = 0;
    TextCase textCase = TextCase::kNoCase;
  };
  Block blockBelow(std::size_t line) const;
  struct Run {
    std::string_view label;            // as the first member writes it
    bool labelAfter = false;           // after its number
    std::vector<std::size_t> members;  // items, in order
    bool counts = false;               // it reads as a count
  };
  // Whether an entry between the items `before` and `item` of `run`, its
  // number one that does not read, fills the hole of one between them.
  bool fillsHole(const Run& run, std::size_t before, std::size_t item) const;

  std::size_t bodyStart() const { return lines_.start(body_.firstLine); }
  std::size_t bodyEnd() const {
    return body_.endLine < lines_.size() ? lines_.start(body_.endLine)
                                         : lines_.book().size();
  }
  std::uint32_t position(std::size_t item) const {
    return lines_.start(items_[item].entry->line);
  }
  // Bytes of the body's text in [from, to), its lists left out.
  std::size_t textBetween(std::size_t from, std::size_t to) const;
  std::string entryShown(std::size_t item) const {
    return "\"" + shown(items_[item].entry->text) + "\"";
  }
  // "\"CHAPTER\"", or "bare-number" for a run of numbers alone.
  std::string nameOf(const Run& run) const {
    return run.label.empty() ? std::string("bare-number")
                             : "\"" + shown(run.label) + "\"";
  }
  std::string countOf(const Run& run) const {
    return run.label.empty() ? std::string("the count of bare numbers")
                             : "the count of " + nameOf(run);
  }
  // Whether an item of another run (or family) stands between the items
  // `from` and `to`, which are of one.
  bool dividedBetween(std::size_t from, std::size_t to) const {
    return runFrom_[to] > from;
  }
  bool familyDividedBetween(std::size_t from, std::size_t to) const {
    return familyFrom_[to] > from;
  }

  void gatherItems();
  void gatherRuns();
  // Where each item's stretch of items of its run, and of its family,
  // starts.
  void markStretches();
  void checkPastEnd();
  void checkCoverage();
  void checkLookAlikes();
  void checkCounts();
  void checkFewEntries();
  void checkTitles();
  void checkRepeats();
  // Whether the body holds a line that is not blank.
  bool bodyHasText() const;

  const BookLines& lines_;
  const BookBody& body_;
  const CheckedToc& toc_;
  const BookEncoding encoding_;
  std::string_view joiner_;      // of a path, once an entry may hold one
  std::vector<Item> items_;      // the entries in the body
  std::vector<bool> entryLine_;  // by line: an entry's
  std::vector<Run> runs_;
  std::vector<std::pair<std::size_t, std::size_t>> listBytes_;
  std::vector<std::size_t> runFrom_;     // by item: see dividedBetween
  std::vector<std::size_t> familyFrom_;  // by item
  std::vector<std::size_t> restarts_;    // items that start a count again
  std::vector<std::string> doubts_;
};

std::size_t TocChecker::textBetween(std::size_t from, std::size_t to) const {
  if (to <= from) return 0;
  std::size_t bytes = to - from;
  for (const auto& [start, end] : listBytes_) {
    const std::size_t low = std::max(from, start), high = std::min(to, end);
    if (high > low) bytes -= high - low;
  }
  return bytes;
}

void TocChecker::gatherItems() {
  entryLine_.assign(lines_.size(), false);
  for (const CheckedToc::Entry& entry : toc_.entries()) {
    if (!body_.covers(entry.line)) continue;
    entryLine_[entry.line] = true;
    Item item;
    item.entry = &entry;
    if (joiner_.empty() && mayHoldPath(entry.text)) {
      joiner_ = pathJoiner(lines_);
    }
    item.numbered = readNumbered(entry.text, joiner_, encoding_);
    items_.push_back(std::move(item));
  }
  // The lists' bytes, as ranges that do not overlap.
  for (const LineRange& list : body_.lists) {
    if (list.end <= list.first || list.first >= lines_.size()) continue;
    const std::size_t end = list.end < lines_.size() ? lines_.start(list.end)
                                                     : lines_.book().size();
    listBytes_.emplace_back(lines_.start(list.first), end);
  }
  std::sort(listBytes_.begin(), listBytes_.end());
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& range : listBytes_) {
    if (!merged.empty() && range.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  listBytes_ = std::move(merged);
}

void TocChecker::gatherRuns() {
  std::map<std::string, int> runOf;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    if (item.numbered.run.empty()) continue;
    auto [it, added] =
        runOf.emplace(item.numbered.run, static_cast<int>(runs_.size()));
    if (added) {
      runs_.push_back(
          {item.numbered.label, item.numbered.labelAfter, {}, false});
    }
    item.run = it->second;
    runs_[static_cast<std::size_t>(item.run)].members.push_back(i);
  }
  markStretches();
  for (Run& run : runs_) {
    if (run.members.size() < kCheckLimits.minRun) continue;
    std::size_t steps = 0, counted = 0;
    for (std::size_t m = 1; m < run.members.size(); ++m) {
      const int before = items_[run.members[m - 1]].numbered.value;
      const int value = items_[run.members[m]].numbered.value;
      if (before == 0 || value == 0) continue;
      ++steps;
      if (value == before + 1 ||
          (value == 1 && dividedBetween(run.members[m - 1], run.members[m]))) {
        ++counted;
      }
    }
    run.counts = steps + 1 >= kCheckLimits.minRun &&
                 static_cast<double>(counted) >=
                     kCheckLimits.minRunShare * static_cast<double>(steps);
  }
}

void TocChecker::markStretches() {
  // The family an entry's division is told from: its numbered run, or
  // else its first word.
  std::map<std::string, int> familyOf;
  runFrom_.resize(items_.size());
  familyFrom_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    const std::string key =
        item.numbered.run.empty()
            ? "F" + firstWordKey(trimBlanks(item.entry->text), encoding_)
            : "R" + item.numbered.run;
    item.family =
        familyOf.emplace(key, static_cast<int>(familyOf.size())).first->second;
    const bool sameRun = i > 0 && items_[i - 1].run == item.run;
    const bool sameFamily = i > 0 && items_[i - 1].family == item.family;
    runFrom_[i] = sameRun ? runFrom_[i - 1] : i;
    familyFrom_[i] = sameFamily ? familyFrom_[i - 1] : i;
  }
}

void TocChecker::checkPastEnd() {
  if (toc_.pastEnd() == 0) return;
  const std::size_t size = lines_.book().size();
  if (toc_.pastEnd() == 1) {
    doubts_.push_back(stringPrintf(
        "entry %zu points past the end of the book (%zu bytes): byte %u",
        toc_.firstPastEndNumber(), size, toc_.firstPastEnd()));
  } else {
    doubts_.push_back(stringPrintf(
        "%zu entries point past the end of the book (%zu bytes), the first "
        "entry %zu, at byte %u",
        toc_.pastEnd(), size, toc_.firstPastEndNumber(), toc_.firstPastEnd()));
  }
}

// Whether a stretch of `bytes` with no entry is in doubt, in a body of
// `body` bytes whose sections are `longest` at most without doubt.
bool isLongStretch(std::size_t bytes, double longest, std::size_t body) {
  return static_cast<double>(bytes) > longest &&
         bytes >= kCheckLimits.minLongStretch &&
         static_cast<double>(bytes) >=
             kCheckLimits.minLongStretchShare * static_cast<double>(body);
}

void TocChecker::checkCoverage() {
  const std::size_t n = items_.size();
  const std::size_t body = textBetween(bodyStart(), bodyEnd());
  if (n == 0 || body == 0) return;
  std::vector<std::size_t> sections(n);
  for (std::size_t i = 0; i < n; ++i) {
    sections[i] =
        textBetween(position(i), i + 1 < n ? position(i + 1) : bodyEnd());
  }
  const std::size_t front = textBetween(bodyStart(), position(0));
  if (static_cast<double>(front) >
      kCheckLimits.maxEndShare * static_cast<double>(body)) {
    doubts_.push_back(stringPrintf(
        "%d%% of the body comes before the first entry, %s (byte %u)",
        percentOf(front, body), entryShown(0).c_str(),
        items_[0].entry->offset));
  }
  const std::size_t median = medianOf(sections);
  const double longest =
      kCheckLimits.maxStretchInSections * static_cast<double>(median);
  std::size_t longStretches = 0, worst = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (isLongStretch(sections[i], longest, body)) {
      if (longStretches++ == 0 || sections[i] > sections[worst]) worst = i;
    }
  }
  if (longStretches > 0) {
    const std::size_t bytes = sections[worst];
    const std::string measure = stringPrintf(
        "%d%% of the body, %zu times the median section",
        percentOf(bytes, body), median > 0 ? bytes / median : bytes);
    const Item& item = items_[worst];
    const bool lastOfCount =
        item.run >= 0 && runs_[static_cast<std::size_t>(item.run)].counts &&
        runs_[static_cast<std::size_t>(item.run)].members.back() == worst;
    std::string doubt;
    if (lastOfCount) {
      doubt = stringPrintf(
          "%s stops at %d (%s, byte %u), and the %zu bytes after it have no "
          "entry: %s",
          countOf(runs_[static_cast<std::size_t>(item.run)]).c_str(),
          item.numbered.value, entryShown(worst).c_str(), item.entry->offset,
          bytes, measure.c_str());
    } else {
      doubt = stringPrintf("no entry for %zu bytes after %s (byte %u): %s",
                           bytes, entryShown(worst).c_str(), item.entry->offset,
                           measure.c_str());
    }
    if (longStretches > 1) {
      doubt += ", and " + plural(longStretches - 1, "more such stretch",
                                 "more such stretches");
    }
    doubts_.push_back(doubt);
  }
  // After the last entry, a large share of the body that is not already
  // one of the long stretches.
  const std::size_t back = sections[n - 1];
  const bool longBack = isLongStretch(back, longest, body);
  if (!longBack && static_cast<double>(back) >
                       kCheckLimits.maxEndShare * static_cast<double>(body)) {
    std::vector<std::size_t> others(sections.begin(), sections.end() - 1);
    if (others.empty() ||
        static_cast<double>(back) > kCheckLimits.minEndInSections *
                                        static_cast<double>(medianOf(others))) {
      doubts_.push_back(stringPrintf(
          "%d%% of the body comes after the last entry, %s (byte %u)",
          percentOf(back, body), entryShown(n - 1).c_str(),
          items_[n - 1].entry->offset));
    }
  }
}

void TocChecker::checkLookAlikes() {
  std::vector<CheckedToc::Entry> entries;
  entries.reserve(items_.size());
  for (const Item& item : items_) entries.push_back(*item.entry);
  for (const LookAlikes& found : findLookAlikes(lines_, body_, entries)) {
    const std::string text = shown(lines_.text(found.firstLine));
    const std::uint32_t at = lines_.start(found.firstLine);
    if (found.count == 1) {
      doubts_.push_back(
          stringPrintf("1 line like \"%s\" (at byte %u) is not in the TOC",
                       text.c_str(), at));
    } else {
      doubts_.push_back(stringPrintf(
          "%zu lines like \"%s\" (first at byte %u) are not in the TOC",
          found.count, text.c_str(), at));
    }
  }
}

bool TocChecker::fillsHole(const Run& run, std::size_t before,
                           std::size_t item) const {
  if (run.label.empty()) return false;
  const std::string label = foldWord(run.label, encoding_);
  for (std::size_t k = before + 1; k < item; ++k) {
    if (items_[k].numbered.run.empty() &&
        hasLabelInPlace(items_[k].entry->text, label, run.labelAfter,
                        encoding_)) {
      return true;
    }
  }
  return false;
}

void TocChecker::checkCounts() {
  for (const Run& run : runs_) {
    if (!run.counts) continue;
    std::size_t missing = 0, firstHole = 0, restarts = 0, firstRestart = 0;
    int firstMissing = 0;
    for (std::size_t m = 1; m < run.members.size(); ++m) {
      const std::size_t before = run.members[m - 1], item = run.members[m];
      const int from = items_[before].numbered.value;
      const int value = items_[item].numbered.value;
      if (from == 0 || value == 0) continue;
      if (value > from + 1 && value <= from + 1 + kCheckLimits.maxHole) {
        // An entry of the word whose number does not read stands there.
        if (value == from + 2 && fillsHole(run, before, item)) continue;
        if (missing == 0) {
          firstHole = before;
          firstMissing = from + 1;
        }
        missing += static_cast<std::size_t>(value - from - 1);
      } else if (value <= from && !dividedBetween(before, item)) {
        if (restarts++ == 0) firstRestart = item;
        restarts_.push_back(item);
      }
    }
    if (missing == 1) {
      doubts_.push_back(stringPrintf("%s misses %d (after %s, byte %u)",
                                     countOf(run).c_str(), firstMissing,
                                     entryShown(firstHole).c_str(),
                                     items_[firstHole].entry->offset));
    } else if (missing > 1) {
      doubts_.push_back(stringPrintf(
          "%s misses %zu numbers, the first %d (after %s, byte %u)",
          countOf(run).c_str(), missing, firstMissing,
          entryShown(firstHole).c_str(), items_[firstHole].entry->offset));
    }
    if (restarts == 1) {
      doubts_.push_back(stringPrintf(
          "%s starts again at %d (%s, byte %u) with no division above it",
          countOf(run).c_str(), items_[firstRestart].numbered.value,
          entryShown(firstRestart).c_str(),
          items_[firstRestart].entry->offset));
    } else if (restarts > 1) {
      doubts_.push_back(stringPrintf(
          "%s starts again %zu times with no division above, the first at %d "
          "(%s, byte %u)",
          countOf(run).c_str(), restarts, items_[firstRestart].numbered.value,
          entryShown(firstRestart).c_str(),
          items_[firstRestart].entry->offset));
    }
  }
  std::sort(restarts_.begin(), restarts_.end());
}

void TocChecker::checkFewEntries() {
  const std::size_t n = items_.size();
  const std::size_t body = textBetween(bodyStart(), bodyEnd());
  if (n == 0 || body / n <= kCheckLimits.maxMeanSection) return;
  if (std::any_of(runs_.begin(), runs_.end(),
                  [](const Run& run) { return run.counts; })) {
    return;
  }
  doubts_.push_back(stringPrintf(
      "only %s for %zu bytes of body (one per %zu bytes), and none numbered "
      "in a run",
      plural(n, "entry", "entries").c_str(), body, body / n));
}

TocChecker::Block TocChecker::blockBelow(std::size_t line) const {
  Block block;
  std::size_t i = line + 1;
  const std::size_t reach =
      std::min(body_.endLine, line + 1 + kCheckLimits.nearbyLines);
  // The heading's own block may go on with its title; else the first
  // block below, past notes ("[Illustration]").
  if (i < reach && lines_.isBlank(i)) {
    for (;;) {
      while (i < reach && lines_.isBlank(i)) ++i;
      if (i >= reach) return block;
      if (trimBlanks(lines_.text(i)).substr(0, 1) != "[") break;
      while (i < reach && !lines_.isBlank(i)) ++i;
    }
  }
  if (i >= reach || entryLine_[i]) return block;
  block.first = i;
  while (i < body_.endLine && !lines_.isBlank(i) &&
         block.lines <= kCheckLimits.maxHeadingBlock) {
    ++block.lines;
    ++i;
  }
  const std::string_view text = lines_.text(block.first);
  block.indent = indentClass(indentOf(text));
  block.textCase = caseOf(trimBlanks(text), encoding_);
  return block;
}

void TocChecker::checkTitles() {
  for (const Run& run : runs_) {
    if (run.members.size() < kCheckLimits.minRun) continue;
    std::size_t titled = 0;
    for (std::size_t item : run.members) titled += items_[item].numbered.titled;
    if (titled == 0 || titled == run.members.size()) continue;
    // How the titles that entries took from below are set: the most
    // common indent and case of those blocks.
    std::map<std::pair<int, int>, std::size_t> settings;
    for (std::size_t item : run.members) {
      const CheckedToc::Entry& entry = *items_[item].entry;
      const std::string_view line = trimBlanks(lines_.text(entry.line));
      const std::string_view text = trimBlanks(entry.text);
      if (!items_[item].numbered.titled || text.size() <= line.size() ||
          text.substr(0, line.size()) != line) {
        continue;
      }
      const Block block = blockBelow(entry.line);
      if (block.lines > 0) {
        ++settings[{block.indent, static_cast<int>(block.textCase)}];
      }
    }
    std::pair<int, int> usual{-1, -1};
    std::size_t most = 0;
    for (const auto& [setting, count] : settings) {
      if (count > most) {
        most = count;
        usual = setting;
      }
    }
    // Of the others, those with a block below them that is set as a
    // title: one short enough, and set as the others' titles are.
    std::size_t missed = 0, first = 0;
    for (std::size_t item : run.members) {
      if (items_[item].numbered.titled) continue;
      const Block block = blockBelow(items_[item].entry->line);
      if (block.lines == 0 || block.lines > kCheckLimits.maxHeadingBlock) {
        continue;
      }
      if (most > 0 &&
          std::pair<int, int>(block.indent, static_cast<int>(block.textCase)) !=
              usual) {
        continue;
      }
      if (missed++ == 0) first = item;
    }
    if (missed == 0) continue;
    doubts_.push_back(stringPrintf(
        "%zu of the %zu %s entries %s a title, and %zu of the rest %s "
        "none though one is set below %s, the first %s (byte %u)",
        titled, run.members.size(), nameOf(run).c_str(),
        titled == 1 ? "has" : "have", missed, missed == 1 ? "has" : "have",
        missed == 1 ? "it" : "them", entryShown(first).c_str(),
        items_[first].entry->offset));
  }
}

void TocChecker::checkRepeats() {
  std::unordered_map<std::string_view, std::size_t> seen;
  std::size_t repeats = 0, first = 0, firstBefore = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string_view text = trimBlanks(items_[i].entry->text);
    auto [it, added] = seen.emplace(text, i);
    if (added) continue;
    const std::size_t before = it->second;
    it->second = i;
    // A count that starts again with no division above was told of:
    // the texts it repeats are the same doubt.
    const auto restart =
        std::upper_bound(restarts_.begin(), restarts_.end(), before);
    if (restart != restarts_.end() && *restart <= i &&
        items_[*restart].run == items_[i].run) {
      continue;
    }
    if (familyDividedBetween(before, i)) continue;
    if (repeats++ == 0) {
      first = i;
      firstBefore = before;
    }
  }
  if (repeats == 0) return;
  if (repeats == 1) {
    doubts_.push_back(stringPrintf(
        "%s is in the TOC twice with no division between (bytes %u and %u)",
        entryShown(first).c_str(), items_[firstBefore].entry->offset,
        items_[first].entry->offset));
  } else {
    doubts_.push_back(stringPrintf(
        "%zu entries repeat the text of one above with no division between, "
        "the first %s (bytes %u and %u)",
        repeats, entryShown(first).c_str(), items_[firstBefore].entry->offset,
        items_[first].entry->offset));
  }
}

bool TocChecker::bodyHasText() const {
  for (std::size_t line = body_.firstLine; line < body_.endLine; ++line) {
    if (!lines_.isBlank(line)) return true;
  }
  return false;
}

std::vector<std::string> TocChecker::run() {
  checkPastEnd();
  if (body_.endLine <= body_.firstLine || body_.firstLine >= lines_.size()) {
    return doubts_;
  }
  gatherItems();
  if (items_.empty()) {
    // Entries past the book's end are told of already; a body with no
    // text wants no entry.
    const std::size_t total = toc_.total() - toc_.pastEnd();
    if (total == 0) {
      if (toc_.pastEnd() == 0 && bodyHasText()) {
        doubts_.push_back("the TOC has no entries");
      }
    } else {
      doubts_.push_back(stringPrintf(
          "none of the TOC's %s is in the body of the book (bytes %zu to %zu)",
          plural(total, "entry", "entries").c_str(), bodyStart(), bodyEnd()));
    }
    return doubts_;
  }
  gatherRuns();
  checkCoverage();
  checkLookAlikes();
  checkCounts();
  checkFewEntries();
  checkTitles();
  checkRepeats();
  return doubts_;
}

}  // namespace

CheckedToc::CheckedToc(const BookLines& lines, const TocList& toc)
    : lines_(lines) {
  toc.forEachEntry(
      [&](std::uint32_t offset, std::string_view text) { add(offset, text); });
}

void CheckedToc::add(std::uint32_t offset, std::string_view text) {
  ++total_;
  if (offset >= lines_.book().size() || lines_.size() == 0) {
    if (pastEnd_++ == 0) {
      firstPastEnd_ = offset;
      firstPastEndNumber_ = total_;
    }
    return;
  }
  // The entry's line: the last one's, or one found by a search.
  std::size_t line = entries_.empty() ? 0 : entries_.back().line;
  if (entries_.empty() || offset < lines_.start(line) ||
      (line + 1 < lines_.size() && lines_.start(line + 1) <= offset)) {
    line = lines_.lineAt(offset);
  }
  if (!entries_.empty() && entries_.back().line == line) return;
  entries_.push_back({offset, static_cast<std::uint32_t>(line), text});
}

std::vector<std::string> checkToc(const BookLines& lines, const BookBody& body,
                                  const CheckedToc& toc) {
  return TocChecker(lines, body, toc).run();
}

std::vector<std::string> checkToc(const BookLines& lines, const BookBody& body,
                                  const TocList& toc) {
  return checkToc(lines, body, CheckedToc(lines, toc));
}

std::string formatDoubts(const std::vector<std::string>& doubts) {
  std::string text;
  for (const std::string& doubt : doubts) text += "check: " + doubt + "\n";
  return text;
}

}  // namespace leafmark
