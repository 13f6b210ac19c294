#include "headings/heading_candidates.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace leafmark {
namespace {

// A heading printed again stands at most this many lines below the first.
constexpr std::size_t kPrintedAgainReach = 24;

// Blank lines above and below a line are counted up to this many.
constexpr std::size_t kMaxBlanksCounted = kWidestGapCounted;

// `text` without what stands in brackets, an opening bracket left open to
// the end of the line, and a closing one left from the line before.
std::string outsideBrackets(std::string_view text) {
  std::string kept;
  int depth = 0;
  const std::size_t close = text.find(')');
  const std::size_t open = text.find('(');
  if (close != std::string_view::npos &&
      (open == std::string_view::npos || close < open)) {
    text.remove_prefix(close + 1);
  }
  for (char c : text) {
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      kept += c;
    }
  }
  return kept;
}

bool hasBracket(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return c == '(' || c == ')' || c == '[' || c == ']';
  });
}

bool isCapitalsLine(std::string_view text, BookEncoding encoding) {
  if (!hasBracket(text)) {
    return caseOf(text, encoding) == TextCase::kCapitals &&
           countLetters(text, encoding) >= kThresholds.minCapitalLetters;
  }
  const std::string outside = outsideBrackets(text);
  return caseOf(outside, encoding) == TextCase::kCapitals &&
         countLetters(outside, encoding) >= kThresholds.minCapitalLetters;
}

// Whether `text` ends with a number set off by a run of spaces or dots, as
// a contents list gives a title's page ("Of some Clever Cats      111").
bool endsWithSetOffNumber(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && isAsciiDigit(text[i - 1])) --i;
  if (i == text.size()) return false;
  std::size_t run = 0;
  while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '.')) {
    --i;
    ++run;
  }
  constexpr std::size_t kSetOffRun = 3;
  return run >= kSetOffRun && i > 0;
}

// "1.  Sun Tzu said: The art of war is of vital importance to the State.":
// a numbered sentence of prose, a verse or a note, no heading.
bool isNumberedSentence(const HeadingShape& shape, std::string_view text,
                        std::size_t blockLines, BookEncoding encoding) {
  if (shape.kind != HeadingKind::kBareNumber || !shape.hasTitle ||
      text.size() < kThresholds.proseWidth) {
    return false;
  }
  const TextCase textCase = caseOf(shape.rest, encoding);
  if (textCase != TextCase::kMixed && textCase != TextCase::kSmall) {
    return false;
  }
  const char last = text.back();
  return blockLines > 1 || last == '.' || last == ',' || last == ';' ||
         last == ':';
}

// Lines [first, blockEnd) of a block in capitals, each short (no title
// run on from one line to the next), the first
// saying nothing of itself, and a wide gap below: the book's title over a
// volume's line ("DEAD SOULS" / "VOLUME ONE"), each line of which may be a
// heading of its own.
bool isTitleStack(const BookLines& lines, std::size_t first,
                  std::size_t blockEnd, std::size_t end,
                  BookEncoding encoding) {
  constexpr std::size_t kGapBelowStack = 2;
  // Each line of a stack is short: a longer one may run on into the next,
  // a title set on two lines.
  constexpr std::size_t kStackLineColumns = 30;
  if (blockEnd - first < 2 || blockEnd - first > kThresholds.maxHeadingBlock ||
      blockEnd + kGapBelowStack > end) {
    return false;
  }
  for (std::size_t below = blockEnd; below < blockEnd + kGapBelowStack;
       ++below) {
    if (!lines.isBlank(below)) return false;
  }
  for (std::size_t line = first; line < blockEnd; ++line) {
    const std::string_view text = trimBlanks(lines.text(line));
    if (columnsOf(text, encoding) > kStackLineColumns ||
        !isCapitalsLine(text, encoding)) {
      return false;
    }
  }
  return !readHeadingShape(lines.text(first), encoding);
}

// The character of the rule under `text` when `below` underlines it, a
// run of "=" or of "-" at least half as wide ("The Mill" / "========"),
// or 0.
char ruleUnder(std::string_view text, std::string_view below,
               BookEncoding encoding) {
  constexpr std::size_t kShortestRule = 3;
  below = trimBlanks(below);
  if (below.size() < kShortestRule || (below[0] != '=' && below[0] != '-') ||
      below.find_first_not_of(below[0]) != std::string_view::npos ||
      countLetters(text, encoding) == 0 ||
      below.size() * 2 < columnsOf(text, encoding)) {
    return 0;
  }
  return below[0];
}

bool isNamedHeading(std::string_view text, BookEncoding encoding) {
  const std::optional<HeadingShape> shape = readHeadingShape(text, encoding);
  return shape && shape->kind == HeadingKind::kNamed;
}

}  // namespace

bool isNamedByList(const std::set<std::string>& listed, std::string_view text,
                   BookEncoding encoding) {
  return listed.count(normaliseTitle(text, encoding)) != 0 ||
         (hasBracket(text) &&
          listed.count(normaliseTitle(outsideBrackets(text), encoding)) != 0);
}

bool hasNoSmallLetters(std::string_view text, BookEncoding encoding) {
  const TextCase textCase = caseOf(outsideBrackets(text), encoding);
  return textCase == TextCase::kCapitals || textCase == TextCase::kNoCase;
}

bool isContentLine(std::string_view text, BookEncoding encoding) {
  text = trimBlanks(text);
  if (text.empty() || endsWithSetOffNumber(text)) return false;
  // Most lines of text show a small ASCII letter early on.
  if (std::any_of(text.begin(), text.end(), isAsciiLower)) return true;
  const TextCase textCase = caseOf(text, encoding);
  return textCase == TextCase::kSmall || textCase == TextCase::kMixed ||
         (textCase == TextCase::kNoCase && countLetters(text, encoding) > 3);
}

std::size_t sectionStart(const Candidate& candidate) {
  return candidate.blockEnd;
}

CandidateLines::CandidateLines(const BookLines& lines, const BookBody& body,
                               const std::vector<std::size_t>& openers)
    : lines_(lines), body_(body) {
  const BookEncoding encoding = lines.encoding();
  const std::size_t first = body.firstLine, end = body.endLine;
  // Each line is looked at several times over: whether it is blank is
  // read once.
  std::vector<char> blankLines(end - first);
  std::size_t blanks = 0;
  for (std::size_t i = first; i < end; ++i) {
    blankLines[i - first] = lines.isBlank(i);
    blanks += static_cast<std::size_t>(blankLines[i - first]);
  }
  const auto isBlank = [&](std::size_t line) {
    return blankLines[line - first] != 0;
  };
  // The first blank line (or opener) at or below each line, or the body's
  // end, so that a block's end is found in one step however long the
  // block: a book with no blank lines is one block.
  std::vector<char> opener(end - first, 0);
  for (std::size_t line : openers) {
    if (line >= first && line < end) opener[line - first] = 1;
  }
  std::vector<std::size_t> nextBlank(end - first + 1, end);
  for (std::size_t i = end; i-- > first;) {
    nextBlank[i - first] =
        isBlank(i) || opener[i - first] != 0 ? i : nextBlank[i - first + 1];
  }
  const auto blockEndFrom = [&](std::size_t line) {
    return nextBlank[line - first];
  };
  const bool blankPoor = blanks * kThresholds.blankPoorRatio < end - first;
  contentBefore_.assign(end - first + 1, 0);
  // A block opens after each blank line: about one candidate per blank.
  candidates_.reserve(blankPoor ? end - first : blanks);
  NormsTally tally(encoding, end - first);
  std::size_t blanksAbove = kMaxBlanksCounted;
  std::size_t splitUntil = 0;       // the lines of a title stack, a line each
  std::size_t ruleLine = SIZE_MAX;  // the rule under the last candidate
  for (std::size_t i = first; i < end; ++i) {
    contentBefore_[i - first + 1] = contentBefore_[i - first];
    if (isBlank(i)) {
      blanksAbove = std::min(blanksAbove + 1, kMaxBlanksCounted);
      tally.blank();
      continue;
    }
    const std::size_t above = blanksAbove;
    blanksAbove = 0;
    if (above >= 2 && i > first) wideGaps_.emplace_back(i, above);
    const std::string_view whole = lines.text(i);
    std::string_view text = trimBlanks(whole);
    tally.line(whole, text);
    if (i == ruleLine) continue;  // the rule under a heading
    const bool underText = above == 0 && opener[i - first] != 0;
    const bool opens =
        i == first || above > 0 || blankPoor || i < splitUntil || underText;
    // What stands before the front contents list is the title page, but
    // for what the list names (an introduction set before it) and a
    // heading by name over text of its own (a preface); the named
    // heading's text is checked when its family is.
    const bool beforeContents =
        body.hasContents() && i < body.contentsFirst &&
        body.contentsFirst - body.firstLine <= kThresholds.maxTitlePageLines;
    const bool unlisted =
        beforeContents &&
        std::find(body.contentsTitles.begin(), body.contentsTitles.end(),
                  normaliseTitle(text, encoding)) == body.contentsTitles.end();
    const bool titlePage = unlisted && !isNamedHeading(text, encoding);
    if (!opens || body.inList(i) ||
        text.size() > kThresholds.maxLabelledLength) {
      if (!body.inList(i) && isContentLine(text, encoding)) {
        ++contentBefore_[i - first + 1];
      }
      continue;
    }
    Candidate candidate;
    candidate.line = i;
    candidate.beforeContents = unlisted;
    candidate.titlePage = titlePage;
    candidate.text = text;
    candidate.indent = indentOf(whole);
    candidate.blanksBefore = above;
    candidate.underText = underText;
    candidate.blockEnd =
        blankPoor || i + 1 < splitUntil ? i + 1 : blockEndFrom(i + 1);
    // A line underlined by a rule alone below it: the rule is part of the
    // heading, in a book of blank lines or not.
    if (i + 1 < end && (candidate.blockEnd == i + 2 || blankPoor) &&
        i + 1 >= splitUntil) {
      candidate.rule = ruleUnder(text, lines.text(i + 1), encoding);
      if (candidate.rule != 0) {
        candidate.blockEnd = i + 2;
        ruleLine = i + 1;
      }
    }
    // At the body's start, and not as the title below a heading.
    const bool underHeading =
        !candidates_.empty() && candidates_.back().shape &&
        candidates_.back().line + kThresholds.titleSearchLines >= i;
    if (i >= splitUntil && i < first + kThresholds.maxTitlePageLines &&
        !underHeading &&
        isTitleStack(lines, i, candidate.blockEnd, end, encoding)) {
      splitUntil = candidate.blockEnd;
      candidate.blockEnd = i + 1;
    }
    for (std::size_t below = candidate.blockEnd;
         below < end && isBlank(below) &&
         candidate.blanksAfter < kMaxBlanksCounted;
         ++below) {
      ++candidate.blanksAfter;
    }
    std::optional<HeadingShape> loose;
    std::optional<HeadingShape> shape =
        readHeadingShape(text, encoding, &loose);
    if (shape &&
        !isNumberedSentence(*shape, text, candidate.blockLines(), encoding)) {
      candidate.shape = std::make_unique<const HeadingShape>(std::move(*shape));
    } else if (loose) {
      candidate.looseShape =
          std::make_unique<const HeadingShape>(std::move(*loose));
    }
    // A line in capitals over lines of text is a speaker's name ("ROMEO."
    // above the speech), not a heading.
    candidate.capitals = !candidate.shape && isCapitalsLine(text, encoding);
    for (std::size_t line = i + 1;
         candidate.capitals && line < candidate.blockEnd; ++line) {
      candidate.capitals = hasNoSmallLetters(lines.text(line), encoding);
    }
    if (!candidate.alone()) {
      candidate.belowFirst = i + 1;
      candidate.belowEnd =
          std::min(candidate.blockEnd, i + 1 + kThresholds.maxHeadingBlock);
    } else {
      std::size_t below = candidate.blockEnd;
      while (below < end && below <= i + kThresholds.titleSearchLines &&
             isBlank(below)) {
        ++below;
      }
      if (below < end && below <= i + kThresholds.titleSearchLines &&
          !body.inList(below)) {
        candidate.belowFirst = below;
        candidate.belowEnd = blockEndFrom(below);
      }
    }
    if (!candidate.shape && !candidate.capitals &&
        isContentLine(text, encoding)) {
      ++contentBefore_[i - first + 1];
    }
    candidates_.push_back(std::move(candidate));
  }
  norms_ = tally.norms(blankPoor);
  for (std::size_t c = 0; c < candidates_.size(); ++c) {
    Candidate& candidate = candidates_[c];
    candidate.gapAbove = candidate.blanksBefore;
    if (c == 0) continue;
    const Candidate& above = candidates_[c - 1];
    if (above.blockLines() == 1 && isNoteMark(above.text) &&
        above.blockEnd + candidate.blanksBefore == candidate.line) {
      candidate.gapAbove = std::max(candidate.blanksBefore, above.gapAbove);
    }
  }
  readWordsAfterNumbers(encoding);
  // A line in capitals that recurs is a speaker's name or a refrain.
  std::unordered_map<std::string_view, std::size_t> repeats;
  for (const Candidate& candidate : candidates_) {
    if (candidate.capitals) ++repeats[candidate.text];
  }
  for (Candidate& candidate : candidates_) {
    if (candidate.capitals &&
        repeats[candidate.text] > kThresholds.maxRepeats) {
      candidate.capitals = false;
    }
  }
  leaveOutPrintedAgain();
}

void CandidateLines::leaveOutPrintedAgain() {
  std::vector<char> again(candidates_.size(), 0);
  for (std::size_t i = 1; i < candidates_.size(); ++i) {
    const Candidate& candidate = candidates_[i];
    // A heading is a short block; a paragraph's first line is printed
    // again by chance alone.
    if (candidate.blockLines() > kThresholds.maxHeadingBlock ||
        (!candidate.shape && !candidate.capitals &&
         candidate.text.size() > kThresholds.maxHeadingLength)) {
      continue;
    }
    for (std::size_t j = i; j-- > 0;) {
      const Candidate& first = candidates_[j];
      if (first.line + kPrintedAgainReach < candidate.line) break;
      if (first.text != candidate.text || again[j]) continue;
      // What stands between is an epigraph or a picture's line: neither
      // prose nor a heading.
      bool between = false;
      for (std::size_t k = j + 1; k < i && !between; ++k) {
        const Candidate& other = candidates_[k];
        between = other.shape || other.capitals ||
                  isProse(lines_, other.line, other.blockEnd);
      }
      if (between) break;
      again[i] = 1;
      printedAgain_.emplace_back(candidate.line, first.line);
      break;
    }
  }
  if (printedAgain_.empty()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    if (!again[i]) candidates_[kept++] = std::move(candidates_[i]);
  }
  candidates_.resize(kept);
}

std::size_t CandidateLines::blocksAfterGap(std::size_t blanks,
                                           std::size_t first,
                                           std::size_t end) const {
  auto it = std::lower_bound(wideGaps_.begin(), wideGaps_.end(), first,
                             [](const std::pair<std::size_t, std::size_t>& gap,
                                std::size_t line) { return gap.first < line; });
  std::size_t count = 0;
  for (; it != wideGaps_.end() && it->first < end; ++it) {
    count += it->second == blanks;
  }
  return count;
}

std::size_t CandidateLines::printedFirstAt(std::size_t line) const {
  auto it =
      std::lower_bound(printedAgain_.begin(), printedAgain_.end(), line,
                       [](const std::pair<std::size_t, std::size_t>& again,
                          std::size_t l) { return again.first < l; });
  return it != printedAgain_.end() && it->first == line ? it->second : SIZE_MAX;
}

void CandidateLines::readWordsAfterNumbers(BookEncoding encoding) {
  std::vector<std::pair<std::size_t, HeadingShape>> read;
  std::unordered_map<std::string, std::size_t> lines;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const HeadingShape* shape = candidates_[i].shape.get();
    if (shape == nullptr || shape->kind != HeadingKind::kBareNumber) continue;
    if (std::optional<HeadingShape> again = wordAfterNumber(*shape, encoding)) {
      ++lines[again->label];
      read.emplace_back(i, std::move(*again));
    }
  }
  for (auto& [index, shape] : read) {
    if (lines[shape.label] < kThresholds.minNumberedFamily) continue;
    candidates_[index].shape =
        std::make_unique<const HeadingShape>(std::move(shape));
  }
}

const Candidate* CandidateLines::onLine(std::size_t line) const {
  auto it = std::lower_bound(
      candidates_.begin(), candidates_.end(), line,
      [](const Candidate& c, std::size_t l) { return c.line < l; });
  return it != candidates_.end() && it->line == line ? &*it : nullptr;
}

std::size_t CandidateLines::contentBetween(std::size_t first,
                                           std::size_t end) const {
  first = std::max(first, body_.firstLine);
  end = std::min(end, body_.endLine);
  if (end <= first) return 0;
  return contentBefore_[end - body_.firstLine] -
         contentBefore_[first - body_.firstLine];
}

}  // namespace leafmark
