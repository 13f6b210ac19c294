#include "headings/heading_candidates.h"

#include <algorithm>
#include <map>
#include <optional>

namespace leafmark {
namespace {

// Blank lines above a line are counted up to this many.
constexpr std::size_t kMaxBlanksCounted = 9;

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

bool isNamedHeading(std::string_view text, BookEncoding encoding) {
  const std::optional<HeadingShape> shape = readHeadingShape(text, encoding);
  return shape && shape->kind == HeadingKind::kNamed;
}

}  // namespace

bool isNamedByList(const std::set<std::string>& listed, std::string_view text) {
  return listed.count(normaliseTitle(text)) != 0 ||
         (hasBracket(text) &&
          listed.count(normaliseTitle(outsideBrackets(text))) != 0);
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

CandidateLines::CandidateLines(const BookLines& lines, const BookBody& body)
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
  const bool blankPoor = blanks * kThresholds.blankPoorRatio < end - first;
  // The block a line opens ends at the first blank line after it; the
  // end found last is kept, so that a book with few blank lines is not
  // read to the next one again for every line.
  std::size_t runFirst = end, runEnd = end;
  const auto blockEndFrom = [&](std::size_t line) {
    if (line < runFirst || line >= runEnd) {
      runFirst = line;
      runEnd = line;
      while (runEnd < end && !isBlank(runEnd)) ++runEnd;
    }
    return runEnd;
  };
  contentBefore_.assign(end - first + 1, 0);
  // A block opens after each blank line: about one candidate per blank.
  candidates_.reserve(blankPoor ? end - first : blanks);
  std::size_t blanksAbove = kMaxBlanksCounted;
  for (std::size_t i = first; i < end; ++i) {
    contentBefore_[i - first + 1] = contentBefore_[i - first];
    if (isBlank(i)) {
      blanksAbove = std::min(blanksAbove + 1, kMaxBlanksCounted);
      continue;
    }
    const std::size_t above = blanksAbove;
    blanksAbove = 0;
    std::string_view text = trimBlanks(lines.text(i));
    const bool opens = i == first || above > 0 || blankPoor;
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
                  normaliseTitle(text)) == body.contentsTitles.end();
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
    candidate.indent = indentOf(lines.text(i));
    candidate.blanksBefore = above;
    candidate.blockEnd = i + 1;
    while (candidate.blockEnd < end && !isBlank(candidate.blockEnd) &&
           !blankPoor) {
      ++candidate.blockEnd;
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
    if (candidate.blockEnd > i + 1) {
      candidate.belowFirst = i + 1;
      candidate.belowEnd =
          std::min(candidate.blockEnd, i + 1 + kThresholds.maxHeadingBlock);
    } else {
      std::size_t below = i + 1;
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
  // A line in capitals that recurs is a speaker's name or a refrain.
  std::map<std::string_view, std::size_t> repeats;
  for (const Candidate& candidate : candidates_) {
    if (candidate.capitals) ++repeats[candidate.text];
  }
  for (Candidate& candidate : candidates_) {
    if (candidate.capitals &&
        repeats[candidate.text] > kThresholds.maxRepeats) {
      candidate.capitals = false;
    }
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
