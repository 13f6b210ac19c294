/*
 * Scores how far a candidate line stands out from the text around it, measured against the book's
 * norms. scoreLine adds one part for each mark it sees, for gaps, width, placing, letter case and
 * words, and keeps with some of them the measure behind it. describePart later turns that measure
 * into words, so the two must agree on what it means for each mark. The layout scores take the
 * points for numbers and heading words out again, and usualLayoutScore gives the middle one for a
 * group of candidates.
 */
#include "headings/line_score.h"

#include <algorithm>
#include <cstdlib>

#include "util/string_printf.h"

namespace leafmark {
namespace {

// Points for each mark, and how much of a gap counts.
constexpr int kPointsPerBlankAbove = 2;
// Both limits count blank lines beyond the paragraph gap, not all blank lines. The gap above can
// thus give at most 6 points and the gap below, at 1 point a line, at most 2.
constexpr std::size_t kBlanksAboveCounted = 3;
constexpr std::size_t kBlanksBelowCounted = 2;
constexpr int kUnderlinedPoints = 3;
// Large enough to outweigh several small gains. A short line alone, with one blank above and two
// below where paragraphs have one, gains 1 for each of those three marks and ends at -1.
constexpr int kClosingPoints = -4;
constexpr int kLongBlockPoints = -2;
constexpr int kFullLinePoints = -2;
constexpr int kSmallStartPoints = -2;
constexpr int kNumberPoints = 2;
constexpr int kHeadingWordPoints = 2;
constexpr int kRunsOnPoints = -2;
// A line is indented when it starts this many columns right of the text,
// and centred when its margins differ by no more than a tenth of the text's
// width (and at least this many columns).
constexpr std::size_t kLeastIndent = 2;
// Applies to the left margin alone: a line set in by 2 or 3 columns counts as indented even when
// its margins are equal.
constexpr std::size_t kLeastCentring = 4;
// The floor for narrow texts: at 70 columns a tenth is 7 and is used, at 25 it is 2 and this 3
// takes over.
constexpr std::size_t kCentringSlack = 3;
// A full line reaches this close to the text's width.
constexpr std::size_t kFullLineSlack = 5;
// Title case: the words of at least this many letters are capitalised.
constexpr std::size_t kTitleWordLetters = 4;

// The text must not be empty, as back() needs a last byte. A single hyphen at the end is taken as
// a broken word, but two in a row are a dash and do not count; the size test keeps the look at the
// byte before within the text.
bool runsOn(std::string_view text) {
  const char last = text.back();
  return last == ',' || last == ';' || last == ':' ||
         (last == '-' && (text.size() < 2 || text[text.size() - 2] != '-'));
}

// The closing underscore may be followed by one more byte, such as a full stop, so both "_Title_"
// and "_Title_." pass. At least one byte must stand between the two underscores.
bool inItalics(std::string_view text) {
  if (text.size() < 3 || text.front() != '_') return false;
  const std::size_t end = text.find_last_of('_');
  return end > 1 && end + 2 >= text.size();
}

// Title case: the first letter a capital, and so the first letter of each
// longer word; letters of no case (an 8-bit book's) tell nothing.
bool inTitleCase(std::string_view text, BookEncoding encoding) {
  bool capital = false;
  for (const Token& token : tokenize(text, encoding)) {
    if (token.kind != TokenKind::kWord) continue;
    const LetterCase first = letterAt(token.text, encoding).letterCase;
    // Only the first word has to be a proven capital. "The History of Rome" passes, as "of" is too
    // short to matter, while "The history of Rome" fails at "history". A text with no words leaves
    // the flag unset and is not title case.
    if (!capital && first != LetterCase::kUpper) return false;
    capital = true;
    if (countLetters(token.text, encoding) >= kTitleWordLetters &&
        first == LetterCase::kLower) {
      return false;
    }
  }
  return capital;
}

// The number of the line that ends the block above the candidate's, or
// the candidate's own when it has none.
std::size_t lastLineAbove(const CandidateLines& candidates,
                          const Candidate& candidate) {
  const std::size_t above = candidate.blanksBefore + 1;
  if (candidate.blanksBefore >= kWidestGapCounted ||
      candidate.line < candidates.body().firstLine + above) {
    return candidate.line;
  }
  return candidate.line - above;
}

}  // namespace

SetIn setInOf(const CandidateLines& candidates, const Candidate& candidate) {
  const BookNorms& norms = candidates.norms();
  const BookEncoding encoding = candidates.lines().encoding();
  const std::string_view line = candidates.lines().text(candidate.line);
  // candidate.indent counts bytes, while the norms are in columns, so the leading part of the line
  // is measured again.
  const std::size_t indent =
      columnsOf(line.substr(0, candidate.indent), encoding);
  if (indent < norms.textIndent + kLeastIndent || norms.textWidth == 0) {
    return {};
  }
  const std::size_t left = indent - norms.textIndent;
  const std::size_t end = indent + columnsOf(candidate.text, encoding);
  // Text that reaches past the usual width has a right margin of 0, as the unsigned difference
  // would wrap. For a text 70 wide with no indent, a line of 20 columns at column 25 has 25 on
  // both sides and is centred; one of 30 at column 10 has 10 and 30, more than 7 apart, and is
  // only indented.
  const std::size_t right = norms.textWidth > end ? norms.textWidth - end : 0;
  const std::size_t slack = std::max(kCentringSlack, norms.textWidth / 10);
  const std::size_t apart = left > right ? left - right : right - left;
  const bool centred = left >= kLeastCentring && apart <= slack;
  return {centred ? Placing::kCentred : Placing::kIndented, left};
}

bool closesText(const CandidateLines& candidates, const Candidate& candidate) {
  const BookNorms& norms = candidates.norms();
  // The line must sit no further from the text above than a paragraph does, and have a wider gap
  // below than above. In a book with no blank lines between paragraphs such gaps tell nothing, and
  // a rule under the line speaks for a heading.
  if (norms.paragraphGap == 0 || candidate.rule != 0 ||
      candidate.blanksBefore > norms.paragraphGap ||
      candidate.blanksAfter <= candidate.blanksBefore) {
    return false;
  }
  const std::size_t last = lastLineAbove(candidates, candidate);
  if (last == candidate.line) return false;
  const BookLines& lines = candidates.lines();
  const std::string_view text = trimBlanks(lines.text(last));
  if (!isContentLine(text, lines.encoding())) return false;
  // The text above is a paragraph, or a line that runs on into this one.
  return runsOn(text) ||
         (last > candidates.body().firstLine && !lines.isBlank(last - 1));
}

LineScore scoreLine(const CandidateLines& candidates,
                    const Candidate& candidate) {
  const BookNorms& norms = candidates.norms();
  const BookEncoding encoding = candidates.lines().encoding();
  const std::string_view text = candidate.text;
  LineScore score;
  if (norms.isWiderGap(candidate.gapAbove)) {
    // The subtraction relies on isWiderGap holding only for gaps above paragraphGap. With a gap of
    // 3 where paragraphs have 1, wider is 2 and the line gains 4, but the whole gap of 3 is kept
    // for the report.
    const std::size_t wider =
        std::min(candidate.gapAbove - norms.paragraphGap, kBlanksAboveCounted);
    score.add(Mark::kGapAbove, kPointsPerBlankAbove * static_cast<int>(wider),
              candidate.gapAbove);
  }
  if (norms.isWiderGap(candidate.blanksAfter)) {
    const std::size_t wider = std::min(
        candidate.blanksAfter - norms.paragraphGap, kBlanksBelowCounted);
    score.add(Mark::kGapBelow, static_cast<int>(wider), candidate.blanksAfter);
  }
  if (candidate.rule != 0) {
    score.add(Mark::kUnderlined, kUnderlinedPoints, candidate.rule);
  }
  if (closesText(candidates, candidate))
    score.add(Mark::kClosesText, kClosingPoints);
  if (candidate.alone()) {
    score.add(Mark::kAlone, 1);
  } else if (candidate.blockLines() > kThresholds.maxHeadingBlock) {
    score.add(Mark::kLongBlock, kLongBlockPoints, candidate.blockLines());
  }
  const std::size_t columns = columnsOf(text, encoding);
  const std::string_view line = candidates.lines().text(candidate.line);
  const std::size_t indent =
      columnsOf(line.substr(0, candidate.indent), encoding);
  // Short is tested first, so a short line set far to the right is not taken for a full one. With
  // both norms at 70 and no indent, up to 35 columns are short, 65 or more are full, and those
  // between get neither mark.
  if (norms.lineLength > 0 && columns * 2 <= norms.lineLength) {
    score.add(Mark::kShort, 1);
  } else if (norms.textWidth > 0 &&
             indent + columns + kFullLineSlack >= norms.textWidth) {
    score.add(Mark::kFullLine, kFullLinePoints);
  }
  const SetIn setIn = setInOf(candidates, candidate);
  if (setIn.placing == Placing::kCentred) {
    score.add(Mark::kCentred, 2, setIn.columns);
  } else if (setIn.placing == Placing::kIndented) {
    score.add(Mark::kIndented, 1, setIn.columns);
  }
  // At most one of the three case marks is given. Capitals with too few letters fall through to
  // the title case test, so they may still gain 1.
  if (candidate.capitals ||
      (caseOf(text, encoding) == TextCase::kCapitals &&
       countLetters(text, encoding) >= kThresholds.minCapitalLetters)) {
    score.add(Mark::kCapitals, kCapitalsPoints);
  } else if (inTitleCase(text, encoding)) {
    score.add(Mark::kTitleCase, 1);
  } else if (letterAt(text, encoding).letterCase == LetterCase::kLower) {
    score.add(Mark::kSmallStart, kSmallStartPoints);
  }
  if (inItalics(text)) score.add(Mark::kItalics, 1);
  const HeadingShape* shape = candidate.shape.get();
  if (shape && shape->number.style != NumberStyle::kNone) {
    score.add(Mark::kNumbered, kNumberPoints);
  }
  if (shape && shape->known != nullptr) {
    score.add(Mark::kHeadingWord, kHeadingWordPoints);
  }
  if (runsOn(text)) score.add(Mark::kRunsOn, kRunsOnPoints);
  return score;
}

bool LineScore::has(Mark mark) const {
  // The search stops at count, as the parts after it have not been set.
  return std::any_of(parts.begin(), parts.begin() + count,
                     [&](const ScorePart& part) { return part.mark == mark; });
}

// Starts from the total and takes away what the words gave: a total of 7 with both a number and a
// heading word leaves 3. Marks of letter case stay in.
int LineScore::layoutPoints() const {
  int points = total;
  for (std::size_t i = 0; i < count; ++i) {
    if (parts[i].mark == Mark::kNumbered ||
        parts[i].mark == Mark::kHeadingWord) {
      points -= parts[i].points;
    }
  }
  return points;
}

int layoutScore(const CandidateLines& candidates, const Candidate& candidate) {
  return scoreLine(candidates, candidate).layoutPoints();
}

int usualLayoutScore(const CandidateLines& candidates,
                     const std::vector<std::size_t>& members) {
  // Without this the median below would read from an empty vector.
  if (members.empty()) return 0;
  std::vector<int> scores;
  scores.reserve(members.size());
  for (std::size_t index : members) {
    scores.push_back(layoutScore(candidates, candidates[index]));
  }
  // Only the middle element needs its sorted place, so a full sort is not made. For an even count
  // it is the upper of the two middle ones: 1, 3, 4 and 8 give 4.
  std::nth_element(scores.begin(), scores.begin() + scores.size() / 2,
                   scores.end());
  return scores[scores.size() / 2];
}

std::string describePart(const ScorePart& part, const BookNorms& norms) {
  const auto blankLines = [](std::size_t count) {
    return std::to_string(count) +
           (count == 1 ? " blank line" : " blank lines");
  };
  // What measured holds depends on the mark: blank lines for the gaps, a character for the rule,
  // lines for a long block, columns for an indent. A mark that scoreLine adds without a measure
  // must not read it here.
  switch (part.mark) {
    case Mark::kGapAbove:
      // The widest gap counted, or the body's start.
      return blankLines(part.measured) +
             (part.measured >= kWidestGapCounted ? " or more above"
                                                 : " above") +
             ", where the paragraphs have " +
             std::to_string(norms.paragraphGap);
    case Mark::kGapBelow:
      return blankLines(part.measured) + " below";
    case Mark::kUnderlined:
      return stringPrintf("underlined by a rule of '%c'",
                          static_cast<char>(part.measured));
    case Mark::kClosesText:
      return "it ends the text above it, a wider gap below it than above";
    case Mark::kAlone:
      return "a line alone";
    case Mark::kLongBlock:
      return "the first of a block of " + std::to_string(part.measured) +
             " lines";
    case Mark::kShort:
      return "short";
    case Mark::kFullLine:
      return "as wide as the text";
    case Mark::kCentred:
      return "centred";
    case Mark::kIndented:
      return stringPrintf("indented %zu columns more than the text",
                          part.measured);
    case Mark::kCapitals:
      return "in capitals";
    case Mark::kTitleCase:
      return "in title case";
    case Mark::kSmallStart:
      return "its first letter small";
    case Mark::kItalics:
      return "in italics";
    case Mark::kNumbered:
      return "numbered";
    case Mark::kHeadingWord:
      return "a heading word";
    case Mark::kRunsOn:
      return "it ends as a sentence that goes on";
  }
  return std::string();
}

}  // namespace leafmark
