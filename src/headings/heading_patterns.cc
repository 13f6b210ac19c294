#include "headings/heading_patterns.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "toc/compiled_pattern.h"
#include "toc/pattern_syntax.h"
#include "toc/toc_scan.h"

namespace leafmark {

const char kAnyLineEnd[] = " *([[:cntrl:]]|$)";

namespace {

// kAnyLineEnd without its blanks, to close an alternative.
const char kLineEndAlone[] = "[[:cntrl:]]|$";

using Rung = std::vector<std::string>;
using Ladder = std::vector<Rung>;

// "(A|B)" for several texts, "A" for one; each escaped.
std::string alternation(const std::vector<std::string>& texts,
                        bool escape = true) {
  std::string joined;
  for (const std::string& text : texts) {
    if (!joined.empty()) joined += '|';
    joined += escape ? escapeForPattern(text) : text;
  }
  return texts.size() == 1 ? joined : "(" + joined + ")";
}

void addOnce(std::vector<std::string>* texts, std::string text) {
  if (std::find(texts->begin(), texts->end(), text) == texts->end()) {
    texts->push_back(std::move(text));
  }
}

// What the lines of a family share, gathered for its patterns.
struct FamilyTexts {
  std::vector<const Candidate*> members;
  std::string start;       // "^", "^ *", "^(BOM)?", or "" in a lone-CR book
  std::string exactStart;  // the same with the members' exact indent
  bool anyRest = false;    // some line goes on past its number or name
  std::set<std::string> punctuation;
  // The dashes that some titles open with right after the number and its
  // punctuation, with no blank between ("I.—THE BEGINNING").
  std::set<std::string> touchingDashes;
  bool lastWord = false;  // the family's word ends its lines
};

// The dash that opens `shape`'s title right after its number and
// punctuation, or "".
std::string touchingDash(const HeadingShape& shape) {
  const char* after =
      shape.head.data() + shape.head.size() + shape.punctuation.size();
  if (shape.rest.empty() || shape.rest.data() != after) return std::string();
  for (const std::string_view dash : {"-", "\xE2\x80\x93", "\xE2\x80\x94"}) {
    if (shape.rest.substr(0, dash.size()) == dash) return std::string(dash);
  }
  return std::string();
}

FamilyTexts gatherTexts(const CandidateLines& candidates,
                        const Family& family) {
  FamilyTexts texts;
  texts.lastWord = family.lastWord;
  std::set<std::size_t> indents;
  bool tabs = false;
  bool firstLine = false;
  for (std::size_t index : family.members) {
    const Candidate& candidate = candidates[index];
    texts.members.push_back(&candidate);
    indents.insert(candidate.indent);
    const std::string_view line = candidates.lines().text(candidate.line);
    tabs = tabs || line.substr(0, candidate.indent).find('\t') !=
                       std::string_view::npos;
    firstLine = firstLine || candidate.line == 0;
    if (const HeadingShape* shape = candidate.headingShape()) {
      texts.anyRest = texts.anyRest || !shape->rest.empty();
      texts.punctuation.insert(shape->punctuation);
      const std::string dash = touchingDash(*shape);
      if (!dash.empty()) texts.touchingDashes.insert(dash);
    }
  }
  const BookLines& lines = candidates.lines();
  std::string anchor = lines.endsLinesWithLoneCr() ? "" : "^";
  if (!anchor.empty() && firstLine && lines.hasByteOrderMark()) {
    anchor += "(" + std::string(kUtf8ByteOrderMark) + ")?";
  }
  const bool indented = *indents.rbegin() > 0;
  texts.start = anchor + (indented ? (tabs ? "[[:blank:]]*" : " *") : "");
  texts.exactStart = texts.start;
  if (indented && indents.size() == 1 && !tabs && !anchor.empty()) {
    texts.exactStart = anchor + " {" + std::to_string(*indents.begin()) + "}";
  }
  return texts;
}

std::string punctuationPattern(const std::set<std::string>& punctuation) {
  if (punctuation.size() == 1) return escapeForPattern(*punctuation.begin());
  std::string marks;
  std::vector<std::string> wide;  // marks of several bytes: "："
  bool optional = false;
  for (const std::string& mark : punctuation) {
    if (mark.empty()) {
      optional = true;
    } else if (mark.size() > 1) {
      wide.push_back(mark);
    } else {
      marks += mark == "]" ? "" : mark;
    }
  }
  if (!wide.empty()) {
    if (!marks.empty()) wide.push_back("[" + marks + "]");
    return "(" + alternation(wide, false) + ")" + (optional ? "?" : "");
  }
  if (marks.empty()) return "";
  return "[" + marks + "]" + (optional ? "?" : "");
}

// A letter in the book's encoding: an ASCII letter, or a byte of none of
// the C library's classes, as every byte of a letter past ASCII is.
const char kAnyLetter[] = "[^[:space:][:punct:][:digit:][:cntrl:]]";

// What a family's spelled-out numbers are written with, for a pattern
// that takes any words in their place.
struct SpelledWords {
  std::vector<std::string> texts;  // as written, each once
  std::size_t maxWords = 0;        // in one number
  bool ascii = true;               // ASCII letters only
  bool joined = false;             // a hyphen or an apostrophe inside a word
};

SpelledWords spelledWords(const FamilyTexts& texts) {
  SpelledWords spelled;
  for (const Candidate* candidate : texts.members) {
    const HeadingShape& shape = *candidate->headingShape();
    if (shape.number.style != NumberStyle::kSpelled) continue;
    addOnce(&spelled.texts, std::string(shape.numberText));
    std::size_t words = 1;
    for (char c : shape.numberText) {
      words += c == ' ';
      spelled.ascii = spelled.ascii && static_cast<unsigned char>(c) < 0x80;
      spelled.joined = spelled.joined || c == '-' || c == '\'';
    }
    spelled.maxWords = std::max(spelled.maxWords, words);
  }
  return spelled;
}

// Any words in the place of the family's spelled-out numbers: as many as
// the longest of them holds at most.
std::string anyWordsPattern(const SpelledWords& spelled) {
  const std::string letter = spelled.ascii ? "[[:alpha:]]" : kAnyLetter;
  std::string word = letter + "+";
  if (spelled.joined) word += "([-']" + letter + "+)*";
  if (spelled.maxWords <= 1) return word;
  return word + "( " + word + "){0," + std::to_string(spelled.maxWords - 1) +
         "}";
}

// The family's numbers: each style's pattern, and its spelled-out numbers
// as written, or (`anyWords`) any words in their place.
std::string numberPattern(const FamilyTexts& texts, bool anyWords) {
  // A small "l" for an "I" in a roman number, where a scanner misread one.
  bool slips = false;
  for (const Candidate* candidate : texts.members) {
    const HeadingShape& shape = *candidate->headingShape();
    slips = slips || (shape.number.style == NumberStyle::kRomanUpper &&
                      shape.numberText.find('l') != std::string_view::npos);
  }
  std::vector<std::string> styles;
  for (const Candidate* candidate : texts.members) {
    const HeadingShape& shape = *candidate->headingShape();
    switch (shape.number.style) {
      case NumberStyle::kRomanUpper:
        addOnce(&styles, slips ? "[IVXLCDMl]+" : "[IVXLCDM]+");
        break;
      case NumberStyle::kRomanLower:
        addOnce(&styles, "[ivxlcdm]+");
        break;
      case NumberStyle::kArabic:
        addOnce(&styles, "[0-9]+");
        break;
      case NumberStyle::kScriptDigits: {
        std::vector<std::string> digits;
        for (std::uint32_t d = 0; d < 10; ++d) {
          digits.push_back(utf8Of(shape.number.digitZero + d));
        }
        addOnce(&styles, alternation(digits) + "+");
        break;
      }
      case NumberStyle::kLetters: {
        // Letters as numerals: the family's own, as written.
        std::vector<std::string> numerals;
        for (const Candidate* member : texts.members) {
          const HeadingShape& other = *member->headingShape();
          if (other.number.style == NumberStyle::kLetters) {
            addOnce(&numerals, std::string(other.numberText));
          }
        }
        addOnce(&styles, alternation(numerals));
        break;
      }
      case NumberStyle::kCjk: {
        std::vector<std::string> numerals;
        for (std::size_t n = 0; n < kCjkNumeralCount; ++n) {
          numerals.push_back(utf8Of(kCjkNumerals[n]));
        }
        addOnce(&styles, alternation(numerals) + "+");
        break;
      }
      default:
        break;
    }
  }
  const SpelledWords spelled = spelledWords(texts);
  if (!spelled.texts.empty()) {
    addOnce(&styles,
            anyWords ? anyWordsPattern(spelled) : alternation(spelled.texts));
  }
  return alternation(styles, false);
}

// The rungs for a family whose lines go on past the part `head` matches
// (".*" takes the rest of the line), or stop there.
Ladder restLadder(const std::string& head, const FamilyTexts& texts) {
  if (texts.anyRest) {
    return {{head + ".*"}, {head + "( .*|" + kLineEndAlone + ")"}};
  }
  return {{head}, {head + kAnyLineEnd}};
}

// The texts of the lines themselves, split so that no pattern line grows
// past what leafmark reads as one.
Rung exactTexts(const FamilyTexts& texts, bool exactIndent) {
  Rung rung;
  std::vector<std::string> group;
  std::size_t length = 0;
  const std::string& start = exactIndent ? texts.exactStart : texts.start;
  auto flush = [&]() {
    if (!group.empty())
      rung.push_back(start + alternation(group) + kAnyLineEnd);
    group.clear();
    length = 0;
  };
  // Each text once in the rung: a family of a few texts printed many
  // times makes a short rung.
  std::unordered_set<std::string_view> seen;
  for (const Candidate* candidate : texts.members) {
    if (!seen.insert(candidate->text).second) continue;
    const std::string text(candidate->text);
    const std::size_t cost = escapeForPattern(text).size() + 1;
    if (!group.empty() && length + cost > kThresholds.maxListPattern) {
      flush();
      if (rung.size() == kThresholds.maxTextPatterns) return rung;
    }
    group.push_back(text);
    length += cost;
  }
  flush();
  return rung;
}

// A family is its heading word and its layout: the first rungs take any
// words where its lines spell their numbers out ("^Rozdział [[:alpha:]]+",
// numbers no table reads among them); the later ones name the numbers as
// written, and last the lines' own texts.
Ladder labelledLadder(const CandidateLines&, const FamilyTexts& texts) {
  std::vector<std::string> labels, prefixes, marks, joints;
  bool numberFirst = false, spaced = false;
  // Numbers that count the word glued to them ("제1장", "1장"), some of
  // them after a mark of order, some not.
  bool counted = false, unmarked = false;
  for (const Candidate* candidate : texts.members) {
    const HeadingShape& shape = *candidate->headingShape();
    numberFirst = shape.numberFirst;
    const bool glued = shape.numberFirst && !shape.labelText.empty() &&
                       shape.labelText.data() ==
                           shape.numberText.data() + shape.numberText.size();
    if (!shape.ordinalMark.empty() || glued) {
      counted = true;
      unmarked = unmarked || shape.ordinalMark.empty();
      if (!shape.ordinalMark.empty()) {
        addOnce(&marks, std::string(shape.ordinalMark));
      }
      spaced = spaced || shape.head.find(' ') != std::string_view::npos;
    }
    if (!shape.prefix.empty()) addOnce(&prefixes, std::string(shape.prefix));
    if (shape.numberFirst) {
      addOnce(&labels, std::string(shape.labelText));
      // What stands between the number and its word: " ", ". ".
      const char* numberEnd = shape.numberText.data() + shape.numberText.size();
      if (!glued && shape.labelText.data() > numberEnd) {
        addOnce(&joints, std::string(numberEnd,
                                     static_cast<std::size_t>(
                                         shape.labelText.data() - numberEnd)));
      }
      continue;
    }
    // The heading word as written, with what stands between it and the
    // number ("CHAPTER ", "CHAP. ").
    const std::string_view head = shape.head;
    const std::size_t labelStart =
        static_cast<std::size_t>(shape.labelText.data() - head.data());
    const std::size_t numberStart =
        static_cast<std::size_t>(shape.numberText.data() - head.data());
    addOnce(&labels,
            std::string(head.substr(labelStart, numberStart - labelStart)));
  }
  const std::string prefix = prefixes.empty() ? "" : alternation(prefixes);
  const std::string punctuation = punctuationPattern(texts.punctuation);
  const bool spelled = !spelledWords(texts).texts.empty();
  Ladder ladder;
  for (const bool anyWords : {true, false}) {
    if (anyWords && !spelled) continue;
    const std::string numbers = numberPattern(texts, anyWords);
    // A list too long for a pattern line is left to the lines' texts.
    if (numbers.size() > kThresholds.maxListPattern) continue;
    const std::string joint = joints.empty() ? " " : alternation(joints);
    std::string head = numberFirst ? numbers + joint + alternation(labels)
                                   : alternation(labels) + numbers;
    if (counted) {
      // "第十二回", "第 3 章", "1장": a mark of order, the number, the word.
      const std::string space = spaced ? " ?" : "";
      std::string mark = marks.empty() ? "" : alternation(marks) + space;
      if (!marks.empty() && unmarked) mark = "(" + mark + ")?";
      head = mark + numbers + space + alternation(labels);
    }
    for (const std::string* start : {&texts.start, &texts.exactStart}) {
      if (start == &texts.exactStart && texts.exactStart == texts.start) break;
      for (Rung rung :
           restLadder(*start + prefix + head + punctuation, texts)) {
        ladder.push_back(std::move(rung));
      }
    }
  }
  if (spelled) ladder.push_back(exactTexts(texts, false));
  return ladder;
}

Ladder bareLadder(const CandidateLines&, const FamilyTexts& texts) {
  // The marks that set the numbers off ("- IV -") are the family's own.
  const HeadingShape& first = *texts.members.front()->headingShape();
  const std::string head =
      escapeForPattern(first.markBefore) + numberPattern(texts, false) +
      escapeForPattern(first.markAfter) + punctuationPattern(texts.punctuation);
  Ladder ladder;
  for (const std::string* start : {&texts.start, &texts.exactStart}) {
    if (start == &texts.exactStart && texts.exactStart == texts.start) break;
    if (texts.anyRest) {
      std::string rests = " .*|";
      for (const std::string& dash : texts.touchingDashes) {
        rests += escapeForPattern(dash) + ".*|";
      }
      // A title right after a mark of several bytes ("一、山村"): a script
      // that sets no spaces.
      const bool wideMark =
          std::any_of(texts.punctuation.begin(), texts.punctuation.end(),
                      [](const std::string& mark) { return mark.size() > 1; });
      if (wideMark) rests = ".*|";
      ladder.push_back({*start + head + "(" + rests + kLineEndAlone + ")"});
    } else {
      ladder.push_back({*start + head + kAnyLineEnd});
    }
  }
  return ladder;
}

bool endsInAsciiLetter(const std::string& text) {
  return !text.empty() &&
         (isAsciiUpper(text.back()) || isAsciiLower(text.back()));
}

Ladder namedLadder(const CandidateLines&, const FamilyTexts& texts) {
  std::vector<std::string> names;
  bool wordEnds = true;
  for (const Candidate* candidate : texts.members) {
    std::string name(candidate->shape->nameText);
    wordEnds = wordEnds && endsInAsciiLetter(name);
    addOnce(&names, std::move(name));
  }
  const std::string head = texts.start + alternation(names);
  Ladder ladder;
  if (texts.anyRest) {
    ladder.push_back(
        {wordEnds ? head + "\\>.*"
                  : head + "( .*|[[:punct:]].*|" + kLineEndAlone + ")"});
  } else {
    ladder.push_back(
        {head + punctuationPattern(texts.punctuation) + kAnyLineEnd});
  }
  ladder.push_back(exactTexts(texts, false));
  return ladder;
}

// Lines of a word after words that vary ("Toinen runo"): as many words
// before it as its lines hold at most, and a dot or a colon after it.
Ladder lastWordLadder(const CandidateLines& candidates,
                      const FamilyTexts& texts) {
  const BookEncoding encoding = candidates.lines().encoding();
  std::vector<std::string> words;
  std::size_t mostBefore = 0;
  bool titled = false;  // some line goes on with a title
  for (const Candidate* candidate : texts.members) {
    const std::string_view head = headBeforeTitle(candidate->text);
    titled = titled || head.size() < candidate->text.size();
    std::vector<Token> tokens = tokenize(head, encoding);
    std::size_t last = tokens.size() - 1, before = 0;
    while (last > 0 && tokens[last].kind == TokenKind::kMark) --last;
    for (std::size_t i = 0; i < last; ++i) {
      before += tokens[i].kind != TokenKind::kMark && tokens[i].spaceBefore;
    }
    addOnce(&words, std::string(tokens[last].text));
    mostBefore = std::max(mostBefore, before);
  }
  const std::string word = "[^[:space:][:cntrl:]]+";
  std::string head = texts.start + word;
  if (mostBefore > 1) {
    head += "( " + word + "){0," + std::to_string(mostBefore - 1) + "}";
  }
  head += " " + alternation(words) + "[.:]?" + (titled ? "( .*)?" : "") +
          kAnyLineEnd;
  return {{head}, exactTexts(texts, false)};
}

Ladder recurringLadder(const CandidateLines& candidates,
                       const FamilyTexts& texts) {
  if (texts.lastWord) return lastWordLadder(candidates, texts);
  const BookEncoding encoding = candidates.lines().encoding();
  std::vector<std::string> words;
  // The second word is a number in one script's digits on every line.
  bool digits = true;
  std::set<std::uint32_t> zeros;
  for (const Candidate* candidate : texts.members) {
    std::vector<Token> tokens = tokenize(candidate->text, encoding);
    addOnce(&words, std::string(tokens[0].text));
    std::size_t second = 1;
    while (second < tokens.size() && tokens[second].kind == TokenKind::kMark) {
      ++second;
    }
    digits = digits && second < tokens.size() &&
             tokens[second].kind == TokenKind::kDigits;
    if (digits) zeros.insert(digitAt(tokens[second].text, encoding).zero);
  }
  std::string number = "[^ ]+";
  if (digits && zeros.size() == 1) {
    number = "[0-9]+";
    if (*zeros.begin() != '0') {
      std::vector<std::string> script;
      for (std::uint32_t d = 0; d < 10; ++d) {
        script.push_back(utf8Of(*zeros.begin() + d));
      }
      number = alternation(script) + "+";
    }
  }
  const std::string head = texts.start + alternation(words) + " " + number;
  return {{head + "( .*|[[:punct:]].*|" + kLineEndAlone + ")"},
          exactTexts(texts, false)};
}

// The lines' own texts, with any indent and then with theirs.
Ladder textsLadder(const CandidateLines&, const FamilyTexts& texts) {
  Ladder ladder{exactTexts(texts, false)};
  if (texts.exactStart != texts.start) {
    ladder.push_back(exactTexts(texts, true));
  }
  return ladder;
}

// Each kind's ladder, by kind.
using LadderFor = Ladder (*)(const CandidateLines&, const FamilyTexts&);
constexpr LadderFor kLadders[kHeadingKinds] = {
    labelledLadder,   // kLabelled
    bareLadder,       // kBareNumber
    namedLadder,      // kNamed
    textsLadder,      // kCapitals
    textsLadder,      // kListed
    recurringLadder,  // kRecurring
    textsLadder,      // kDivision
    textsLadder,      // kSetApart
};

Ladder ladderFor(const CandidateLines& candidates, const Family& family) {
  return kLadders[static_cast<int>(family.kind)](
      candidates, gatherTexts(candidates, family));
}

// How the entries of one rung fall: on the family's lines, outside the
// body, elsewhere.
void judge(const CandidateLines& candidates, const Family& family,
           CheckedPatterns* checked) {
  const BookLines& lines = candidates.lines();
  std::set<std::size_t> familyLines;
  std::set<std::string_view> familyTexts;
  for (std::size_t index : family.members) {
    familyLines.insert(candidates[index].line);
    familyTexts.insert(lines.text(candidates[index].line));
  }
  std::set<std::size_t> hit;
  for (const TocList& entries : checked->entries) {
    entries.forEachEntry([&](std::uint32_t offset, std::string_view) {
      const std::size_t line = lines.lineAt(offset);
      if (!candidates.body().covers(line)) {
        ++checked->outside;
        checked->sameAsMember += familyTexts.count(lines.text(line));
      } else if (familyLines.count(line) == 0) {
        ++checked->stray;
      } else {
        hit.insert(line);
      }
    });
  }
  checked->missed = familyLines.size() - hit.size();
}

std::size_t costOf(const CheckedPatterns& checked) {
  constexpr std::size_t kMissedCost = 1000000, kOutsideCost = 1000;
  return checked.missed * kMissedCost + checked.outside * kOutsideCost +
         checked.stray;
}

bool isPerfect(const CheckedPatterns& checked) { return costOf(checked) == 0; }

// Whether no rung can do better: every line found, nothing else in the
// body, and what is found outside it is a line just like one of the
// family's (a contents list's line, a second copy), which every pattern
// that finds the one finds too.
bool cannotImprove(const CheckedPatterns& checked) {
  return checked.missed == 0 && checked.stray == 0 &&
         checked.outside == checked.sameAsMember;
}

}  // namespace

namespace {

// What the scan gave every pattern of every rung of every family, by
// family, rung and pattern; a rung with a pattern that does not compile
// is broken.
struct ScannedRung {
  CheckedPatterns checked;
  bool broken = false;
};
using ScannedLadder = std::vector<ScannedRung>;

// Every rung of every ladder scanned in one pass over the book: a scan
// gives each pattern what it would give alone, so the rungs a family
// never reaches cost a little regex work on the lines they let in, not
// another pass.
std::vector<ScannedLadder> scanLadders(const std::vector<Ladder>& ladders,
                                       const BookLines& lines) {
  const std::string_view book = lines.book();
  std::vector<ScannedLadder> scanned(ladders.size());
  std::vector<CompiledPattern> compiled;
  for (std::size_t f = 0; f < ladders.size(); ++f) {
    scanned[f].resize(ladders[f].size());
    for (const Rung& rung : ladders[f]) {
      for (const std::string& pattern : rung) {
        compiled.push_back(CompiledPattern::compile(pattern));
      }
    }
  }
  std::vector<const CompiledPattern*> usable;
  for (const CompiledPattern& pattern : compiled) {
    if (pattern.ok()) usable.push_back(&pattern);
  }
  std::vector<TocList> entries;
  if (!book.empty() && !usable.empty()) {
    const std::optional<LineFeedIndex> lineFeeds = lines.lineFeedIndex();
    entries = scanBookForEach(usable, book, lineFeeds ? &*lineFeeds : nullptr);
  }
  entries.resize(usable.size());
  std::size_t i = 0, u = 0;
  for (std::size_t f = 0; f < ladders.size(); ++f) {
    for (std::size_t r = 0; r < ladders[f].size(); ++r) {
      ScannedRung& rung = scanned[f][r];
      for (const std::string& pattern : ladders[f][r]) {
        if (!compiled[i++].ok()) {
          rung.broken = true;
          continue;
        }
        rung.checked.patterns.push_back(pattern);
        rung.checked.entries.push_back(std::move(entries[u++]));
      }
    }
  }
  return scanned;
}

}  // namespace

std::vector<CheckedPatterns> writePatterns(
    const CandidateLines& candidates, const std::vector<Family>& families) {
  std::vector<Ladder> ladders;
  for (const Family& family : families) {
    ladders.push_back(ladderFor(candidates, family));
  }
  std::vector<ScannedLadder> scanned = scanLadders(ladders, candidates.lines());
  std::vector<CheckedPatterns> best(families.size());
  for (std::size_t f = 0; f < families.size(); ++f) {
    bool have = false;
    // Rung by rung, up to the first that cannot be bettered.
    for (ScannedRung& rung : scanned[f]) {
      if (rung.broken) continue;
      judge(candidates, families[f], &rung.checked);
      if (!have || costOf(rung.checked) < costOf(best[f])) {
        best[f] = std::move(rung.checked);
        have = true;
      }
      if (isPerfect(best[f]) || cannotImprove(best[f])) break;
    }
  }
  return best;
}

}  // namespace leafmark
