#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

// The words of a recurring line, or none when it is no such line.
std::vector<Token> recurringWords(const Candidate& candidate,
                                  BookEncoding encoding) {
  if (candidate.text.size() > kThresholds.maxRecurringLength ||
      candidate.blockLines() > kThresholds.maxHeadingBlock) {
    return {};
  }
  if (candidate.shape && (candidate.shape->kind != HeadingKind::kLabelled ||
                          candidate.shape->known != nullptr)) {
    return {};
  }
  const char last = candidate.text.back();
  if (last == ',' || last == ';' || last == '?' || last == '!' || last == '-') {
    return {};
  }
  std::vector<Token> words;
  for (const Token& token : tokenize(candidate.text, encoding)) {
    if (token.kind != TokenKind::kMark) words.push_back(token);
  }
  if (words.size() < 2 || words.size() > kThresholds.maxRecurringTokens ||
      words[0].kind != TokenKind::kWord ||
      words[0].text.data() != candidate.text.data() ||
      countLetters(words[0].text, encoding) < 2 ||
      !startsWithCapital(words[0].text, encoding)) {
    return {};
  }
  // The first word stands alone: "Mr. Smith", "Yes, sir" are no headings.
  const std::size_t after = words[0].text.size();
  if (after < candidate.text.size() && candidate.text[after] != ' ') return {};
  return words;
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

// Dated lines of a family ("Am 4. Mai", "Am 10. Mai") take in the lines
// of the same date opening with another word ("Den 17. Mai"): one
// sequence in two styles.
void joinDatedLines(
    const std::map<std::string, std::vector<std::size_t>>& groups,
    Family* family, Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  std::set<std::string> months;
  for (std::size_t index : family->members) {
    const std::string word = wordAfterNumber(candidates[index], encoding);
    if (word.empty()) return;
    months.insert(word);
  }
  for (const auto& [word, members] : groups) {
    if (word == family->word) continue;
    for (std::size_t index : members) {
      if (acceptance->taken[candidates[index].line] == 1) continue;
      if (months.count(wordAfterNumber(candidates[index], encoding)) == 0) {
        continue;
      }
      if (acceptance->sectionContent(index) < kThresholds.minSectionLines) {
        continue;
      }
      family->members.push_back(index);
    }
  }
  std::sort(family->members.begin(), family->members.end());
}

}  // namespace

// Stage 5, lines that open with the same word the vocabulary does not
// know, its next word varying ("Am 4. Mai", "Глава первая"): most lines
// of the body that open with that word after a blank line are such lines.
void acceptRecurring(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  std::map<std::string, std::vector<std::size_t>> groups;
  std::map<std::string, std::set<std::string>> secondWords;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    // A line taken as a title below a heading may still be one of these.
    if (acceptance->taken[candidate.line] == 1 || candidate.titlePage) {
      continue;
    }
    const std::vector<Token> words = recurringWords(candidate, encoding);
    if (words.empty()) continue;
    const std::string first = foldWord(words[0].text, encoding);
    groups[first].push_back(i);
    // What follows the first word varies from line to line.
    secondWords[first].insert(
        foldWord(candidate.text.substr(words[0].text.size()), encoding));
  }
  const std::size_t minMembers = rulesFor(HeadingKind::kRecurring).minMembers;
  std::map<std::string, std::size_t> opening;  // paragraphs opening so
  for (const auto& [word, members] : groups) {
    if (members.size() >= minMembers) opening[word] = 0;
  }
  if (opening.empty()) return;
  for (const Candidate& candidate : candidates.all()) {
    const std::vector<Token> tokens =
        tokenize(candidate.text.substr(0, 32), encoding);
    if (tokens.empty() || tokens[0].kind != TokenKind::kWord) continue;
    auto it = opening.find(foldWord(tokens[0].text, encoding));
    if (it != opening.end()) ++it->second;
  }
  for (const auto& [word, members] : groups) {
    if (members.size() < minMembers) continue;
    Family family;
    family.kind = HeadingKind::kRecurring;
    family.word = word;
    family.members = members;
    const double share = static_cast<double>(members.size()) /
                         static_cast<double>(opening[word]);
    const double distinct = static_cast<double>(secondWords[word].size()) /
                            static_cast<double>(members.size());
    std::size_t content = 0;
    for (std::size_t index : members) {
      content += acceptance->sectionContent(index);
    }
    if (share < kThresholds.minRecurringShare ||
        distinct < kThresholds.minDistinctShare ||
        (rulesFor(HeadingKind::kRecurring).needsSpread &&
         acceptance->spread(family) < kThresholds.minSpread) ||
        content < kThresholds.minSectionLines * members.size()) {
      continue;
    }
    joinDatedLines(groups, &family, acceptance);
    acceptance->take(family);
    acceptance->accepted.push_back(std::move(family));
  }
}

}  // namespace leafmark
