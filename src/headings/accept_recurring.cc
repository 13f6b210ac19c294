#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

// "<number> <word>": at most this many words before the last one.
constexpr std::size_t kMaxWordsBeforeLast = 2;

// The words of a recurring line, `text` being the candidate's line or
// the part of it before its title, or none when it is no such line.
std::vector<Token> recurringWords(const Candidate& candidate,
                                  std::string_view text,
                                  BookEncoding encoding) {
  if (widerThan(text, encoding, kThresholds.maxRecurringLength) ||
      candidate.blockLines() > kThresholds.maxHeadingBlock) {
    return {};
  }
  if (candidate.shape && (candidate.shape->kind != HeadingKind::kLabelled ||
                          candidate.shape->known != nullptr)) {
    return {};
  }
  const char last = text.back();
  if (last == ',' || last == ';' || last == '?' || last == '!' || last == '-') {
    return {};
  }
  std::vector<Token> words;
  for (const Token& token : tokenize(text, encoding)) {
    if (token.kind != TokenKind::kMark) words.push_back(token);
  }
  if (words.size() < 2 || words.size() > kThresholds.maxRecurringTokens ||
      words[0].kind != TokenKind::kWord ||
      words[0].text.data() != text.data() ||
      countLetters(words[0].text, encoding) < 2 ||
      !startsWithCapital(words[0].text, encoding)) {
    return {};
  }
  // Titles that open with an article ("The Mill", "The Ferrow") are no
  // family of that word; a date may be ("Den 17. Mai").
  if (words[1].kind != TokenKind::kDigits &&
      isArticle(foldWord(words[0].text, encoding))) {
    return {};
  }
  // The first word stands alone: "Mr. Smith", "Yes, sir" are no headings.
  const std::size_t after = words[0].text.size();
  if (after < text.size() && text[after] != ' ') return {};
  return words;
}

// Whether what follows `head` on `line` reads as a title: the line is
// short enough for a heading, the title opens with a letter that is a
// capital (or of no case) and ends no sentence part ("Poi disse: «Omai è
// tempo," is verse).
bool titleAfter(std::string_view line, std::string_view head,
                BookEncoding encoding) {
  if (widerThan(line, encoding, kThresholds.maxHeadingLength)) return false;
  std::string_view title = line.substr(head.size());
  while (!title.empty() && letterAt(title, encoding).length == 0) {
    const auto byte = static_cast<unsigned char>(title.front());
    // Only the separator's marks and blanks stand before the title.
    if (byte != ' ' && byte != ':' && byte != '-' && byte < 0x80) return false;
    if (byte >= 0x80 && title.substr(0, 3) != "\xE2\x80\x93" &&
        title.substr(0, 3) != "\xE2\x80\x94" &&
        title.substr(0, 3) != "\xEF\xBC\x9A") {
      return false;
    }
    title.remove_prefix(byte < 0x80 ? 1 : 3);
  }
  if (title.empty() ||
      letterAt(title, encoding).letterCase == LetterCase::kLower) {
    return false;
  }
  const char last = title.back();
  return last != ',' && last != ';' && last != ':' && last != '-';
}

// The word after a line's number, folded: "mai" in "Am 4. Mai 1771";
// empty when the line's second word is no number.
std::string wordAfterNumber(const Candidate& candidate, BookEncoding encoding) {
  const std::vector<Token> tokens = tokenize(candidate.text, encoding);
  std::size_t at = 1;
  if (at >= tokens.size() || tokens[at].kind != TokenKind::kDigits) return {};
  ++at;
  while (at < tokens.size() && tokens[at].kind == TokenKind::kMark) ++at;
  if (at >= tokens.size() || tokens[at].kind != TokenKind::kWord) return {};
  return foldWord(tokens[at].text, encoding);
}

// Lines of one word at one end, the rest varying: each such line, by the
// word (an id); and for the words of enough lines, the group of them, what
// varies on each, and how many lines of the body have the word at that
// end. A book of short lines may hold a great many words, each of one line
// or two: only the groups are kept apart.
struct RecurringLine {
  std::size_t word;
  std::size_t index;         // the candidate
  std::string_view varying;  // as written
};
struct RecurringGroup {
  std::vector<std::size_t> members;
  // Folded and counted only for a group that is a family by all else.
  std::vector<std::string_view> varying;
  std::size_t lines = 0;
};
struct RecurringGroups {
  std::unordered_map<std::string, std::size_t> ids;
  std::vector<std::string> words;  // by id
  std::vector<RecurringLine> lines;
  std::map<std::string, RecurringGroup> groups;  // by word

  void add(std::string word, std::size_t index, std::string_view varying) {
    const auto [it, added] = ids.try_emplace(std::move(word), words.size());
    if (added) words.push_back(it->first);
    lines.push_back({it->second, index, varying});
  }
  // The groups of the words of `least` lines at least.
  void gather(std::size_t least) {
    std::vector<std::size_t> count(words.size(), 0);
    for (const RecurringLine& line : lines) ++count[line.word];
    std::vector<RecurringGroup*> byId(words.size(), nullptr);
    for (std::size_t id = 0; id < words.size(); ++id) {
      if (count[id] >= least) byId[id] = &groups[words[id]];
    }
    for (const RecurringLine& line : lines) {
      if (RecurringGroup* group = byId[line.word]) {
        group->members.push_back(line.index);
        group->varying.push_back(line.varying);
      }
    }
  }
  RecurringGroup* find(const std::string& word) {
    const auto it = groups.find(word);
    return it == groups.end() ? nullptr : &it->second;
  }
};

// Dated lines of a family ("Am 4. Mai", "Am 10. Mai") take in the lines
// of the same date opening with another word ("Den 17. Mai"): one
// sequence in two styles.
void joinDatedLines(const RecurringGroups& opening, Family* family,
                    Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  std::set<std::string> months;
  for (std::size_t index : family->members) {
    const std::string word = wordAfterNumber(candidates[index], encoding);
    if (word.empty()) return;
    months.insert(word);
  }
  for (const RecurringLine& line : opening.lines) {
    if (opening.words[line.word] == family->word) continue;
    const std::size_t index = line.index;
    if (acceptance->taken[candidates[index].line] == 1) continue;
    if (months.count(wordAfterNumber(candidates[index], encoding)) == 0) {
      continue;
    }
    if (acceptance->sectionContent(index) < kThresholds.minSectionLines) {
      continue;
    }
    family->members.push_back(index);
  }
  std::sort(family->members.begin(), family->members.end());
}

// Whether the accepted numbered headings all stand after a blank line: in
// such a book, lines of text with none above them are no headings, though
// a book set without blank lines makes every short line a candidate.
bool numberedStandApart(const Acceptance& acceptance) {
  bool any = false;
  for (const Family& family : acceptance.accepted) {
    if (family.kind != HeadingKind::kLabelled &&
        family.kind != HeadingKind::kBareNumber) {
      continue;
    }
    for (std::size_t index : family.members) {
      // A heading the count put under a line of text stands apart all
      // the same.
      const Candidate& candidate = acceptance.at(index);
      if (candidate.blanksBefore == 0 && !candidate.underText) return false;
      any = true;
    }
  }
  return any;
}

bool mostStandApart(const Acceptance& acceptance,
                    const std::vector<std::size_t>& members) {
  std::size_t apart = 0;
  for (std::size_t index : members) {
    apart += acceptance.at(index).blanksBefore > 0;
  }
  return apart * 2 >= members.size();
}

// The last word of a line, folded, without the marks after it: "runo" in
// "Viides runo.".
std::string lastWordOf(std::string_view text, BookEncoding encoding) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '.' || text[end - 1] == ':')) --end;
  const std::size_t space = text.rfind(' ', end == 0 ? 0 : end - 1);
  if (space == std::string_view::npos) return {};
  return foldWord(text.substr(space + 1, end - space - 1), encoding);
}

// How many of `texts` differ, folded.
std::size_t distinctFolded(const std::vector<std::string_view>& texts,
                           BookEncoding encoding) {
  std::unordered_set<std::string> folded;
  for (std::string_view text : texts) folded.insert(foldWord(text, encoding));
  return folded.size();
}

// Whether each line of `family` stands right above a heading of an
// accepted count, no text between: the lines of divisions over chapters
// ("BİRİNCİ KISIM" over "1. KİTAP").
bool standsOverCounts(const Acceptance& acceptance, const Family& family) {
  for (std::size_t index : family.members) {
    const std::size_t next = index + 1;
    if (next >= acceptance.candidates.all().size() ||
        !acceptance.isHeading(acceptance.at(next).line) ||
        acceptance.candidates.contentBetween(acceptance.at(index).line + 1,
                                             acceptance.at(next).line) != 0) {
      return false;
    }
    const bool ofACount =
        std::any_of(acceptance.accepted.begin(), acceptance.accepted.end(),
                    [&](const Family& other) {
                      return (other.kind == HeadingKind::kLabelled ||
                              other.kind == HeadingKind::kBareNumber) &&
                             std::binary_search(other.members.begin(),
                                                other.members.end(), next);
                    });
    if (!ofACount) return false;
  }
  return true;
}

// A group that reads as a family of headings: most lines with its word at
// its end are its lines, what varies does vary, its lines spread over the
// body and each opens a section of text, or (`overCounts`) stands above a
// count's heading.
bool isRecurringFamily(const Acceptance& acceptance,
                       const RecurringGroup& group, const Family& family,
                       bool overCounts) {
  const std::size_t members = family.members.size();
  const double share =
      static_cast<double>(members) / static_cast<double>(group.lines);
  std::size_t content = 0;
  for (std::size_t index : family.members) {
    content += acceptance.sectionContent(index);
  }
  if (share < kThresholds.minRecurringShare ||
      (rulesFor(HeadingKind::kRecurring).needsSpread &&
       acceptance.spread(family) < kThresholds.minSpread) ||
      (!overCounts && content < kThresholds.minSectionLines * members)) {
    return false;
  }
  const double distinct = static_cast<double>(distinctFolded(
                              group.varying, acceptance.encoding())) /
                          static_cast<double>(members);
  return distinct >= kThresholds.minDistinctShare;
}

// Whether most of the lines are the titles set below headings already
// taken ("ESSAY IV." over "OF TRUTH", "LETTER II." over "To Mrs. Hale"):
// lines that open alike because titles do, no headings of their own.
bool mostSetTitles(const Acceptance& acceptance,
                   const std::vector<std::size_t>& members) {
  const std::size_t titles = static_cast<std::size_t>(
      std::count_if(members.begin(), members.end(), [&](std::size_t index) {
        return acceptance.taken[acceptance.at(index).line] == 2;
      }));
  return titles * 2 > members.size();
}

}  // namespace

// Stage 5, lines that open with the same word the vocabulary does not
// know, the next word varying ("Am 4. Mai", "Глава первая"), or that end
// with one, the words before it varying ("Zweiter Gesang", "Toinen runo"
// in a language no table holds): most lines of the body that open (or
// end) with that word after a blank line are such lines.
void acceptRecurring(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  RecurringGroups opening, ending;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    // A line taken as a title below a heading may still be one of these.
    if (acceptance->taken[candidate.line] == 1 || candidate.titlePage) {
      continue;
    }
    const std::vector<Token> words =
        recurringWords(candidate, candidate.text, encoding);
    // What follows the first word varies from line to line.
    if (!words.empty()) {
      opening.add(foldWord(words[0].text, encoding), i,
                  candidate.text.substr(words[0].text.size()));
    }
    // "<number> <word>": a number no table reads, then one word, and
    // perhaps a title after a colon or a dash ("ELSŐ FEJEZET: A vár").
    // A paragraph's first line, or a line too long for a heading, has no
    // words here to read.
    const std::string_view head =
        candidate.blockLines() > kThresholds.maxHeadingBlock ||
                widerThan(candidate.text, encoding,
                          kThresholds.maxHeadingLength)
            ? candidate.text
            : headBeforeTitle(candidate.text);
    const std::vector<Token> headWords =
        head.size() == candidate.text.size() ? words
        : titleAfter(candidate.text, head, encoding)
            ? recurringWords(candidate, head, encoding)
            : std::vector<Token>();
    if (headWords.empty()) continue;
    const Token& last = headWords.back();
    if (headWords.size() <= kMaxWordsBeforeLast + 1 &&
        last.kind == TokenKind::kWord &&
        countLetters(last.text, encoding) >= 2) {
      ending.add(foldWord(last.text, encoding), i,
                 candidate.text.substr(
                     0, static_cast<std::size_t>(last.text.data() -
                                                 candidate.text.data())));
    }
  }
  const std::size_t minMembers = rulesFor(HeadingKind::kRecurring).minMembers;
  // Divisions over counts may be fewer.
  const std::size_t minDivisions = kThresholds.minNumberedFamily;
  opening.gather(minDivisions);
  ending.gather(minDivisions);
  if (opening.groups.empty() && ending.groups.empty()) return;
  for (const Candidate& candidate : candidates.all()) {
    if (!opening.groups.empty()) {
      const std::vector<Token> tokens =
          tokenize(candidate.text.substr(0, 32), encoding);
      if (!tokens.empty() && tokens[0].kind == TokenKind::kWord) {
        RecurringGroup* group =
            opening.find(foldWord(tokens[0].text, encoding));
        if (group != nullptr) ++group->lines;
      }
    }
    if (!ending.groups.empty()) {
      RecurringGroup* group = ending.find(lastWordOf(candidate.text, encoding));
      if (group != nullptr) ++group->lines;
    }
  }
  // The families, first those of a first word; in a book whose headings
  // stand after blank lines, none of lines that mostly do not.
  std::vector<Family> found;
  for (RecurringGroups* groups : {&opening, &ending}) {
    for (const auto& [word, group] : groups->groups) {
      Family family;
      family.kind = HeadingKind::kRecurring;
      family.word = word;
      family.lastWord = groups == &ending;
      family.members = group.members;
      const bool overCounts = standsOverCounts(*acceptance, family);
      if (family.members.size() < minMembers && !overCounts) continue;
      if (!isRecurringFamily(*acceptance, group, family, overCounts)) continue;
      if (overCounts) family.level = kDivisionLevel;
      if (!family.lastWord) joinDatedLines(opening, &family, acceptance);
      found.push_back(std::move(family));
    }
  }
  bool standApart = numberedStandApart(*acceptance);
  for (const Family& family : found) {
    standApart = standApart ||
                 std::all_of(family.members.begin(), family.members.end(),
                             [&](std::size_t index) {
                               return acceptance->at(index).blanksBefore > 0;
                             });
  }
  for (Family& family : found) {
    if (standApart && !mostStandApart(*acceptance, family.members)) continue;
    if (mostSetTitles(*acceptance, family.members)) continue;
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         return acceptance->isHeading(
                             acceptance->at(index).line);
                       }),
        family.members.end());
    if (family.members.size() <
        (family.level == kDivisionLevel ? minDivisions : minMembers)) {
      continue;
    }
    acceptance->take(family);
    acceptance->accepted.push_back(std::move(family));
  }
}

}  // namespace leafmark
