// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestLanguage.h"

#include "LocalizedText.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace printer {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "q=0.8" as a thousandth (800); nothing when it is not a weight.
std::optional<int> Weight(std::string_view parameter) {
  parameter = Trimmed(parameter);
  if (parameter.size() < 3 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') return std::nullopt;
  const std::string_view value = parameter.substr(2);
  double weight = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), weight);
  if (error != std::errc() || end != value.data() + value.size() || weight < 0 || weight > 1) return std::nullopt;
  return int(weight * 1000 + 0.5);
}

bool IsLanguageTag(std::string_view tag) {
  if (tag.empty() || tag.size() > 35) return false;
  return std::all_of(tag.begin(), tag.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace

std::optional<std::string> LanguageForAcceptLanguage(std::string_view header) {
  struct Choice {
    std::string tag;
    int weight;
  };
  std::vector<Choice> choices;
  for (std::size_t start = 0; start <= header.size();) {
    std::size_t end = header.find(',', start);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view item = header.substr(start, end - start);
    start = end + 1;
    const std::size_t semicolon = item.find(';');
    const std::string_view tag = Trimmed(item.substr(0, semicolon));
    int weight = 1000;
    if (semicolon != std::string_view::npos) {
      const auto given = Weight(item.substr(semicolon + 1));
      if (!given) continue;
      weight = *given;
    }
    if (weight == 0 || !IsLanguageTag(tag)) continue;
    choices.push_back({std::string(tag), weight});
  }
  if (choices.empty()) return std::nullopt;
  std::stable_sort(choices.begin(), choices.end(),
                   [](const Choice& a, const Choice& b) { return a.weight > b.weight; });
  for (const Choice& choice : choices) {
    if (!HasTextsIn(choice.tag.c_str())) continue;
    std::string language = choice.tag.substr(0, choice.tag.find('-'));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return language;
  }
  return "en";
}

}  // namespace printer
