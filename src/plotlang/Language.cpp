// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"

namespace plotlang {
namespace {

constexpr unsigned char kEsc = 0x1B;

bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool In(std::string_view set, unsigned char c) { return c != 0 && set.find(char(c)) != std::string_view::npos; }

// Pairs, as one string of two-letter names.
bool InPairs(std::string_view pairs, unsigned char a, unsigned char b) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 3)
    if (pairs[i] == a && pairs[i + 1] == b) return true;
  return false;
}

// What an HP-GL job starts with (after any escape sequence or PJL line).
constexpr std::string_view kHpglFirst =
    "IN DF PU PD PA PR SP IP SC VS CI AA AR EA ER LB DT PS BP CO PG WU PW LT FS CT RO IW VA ";
// What a GP-GL job starts with: two-character commands, and the characters
// of one-character commands.
constexpr std::string_view kGpglFirstPairs = "FN TB TJ FX FC FD FE SO LP MP DP EP OP WP BZ ";
constexpr std::string_view kGpglFirstSingle = "HMDOEJ!*:;=^&/\\ZLBTF";

bool IsFiller(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0 || c == 0x03 || c == ';';
}

}  // namespace

std::string_view LanguageName(Language language) {
  switch (language) {
    case Language::kHpgl:
      return "HP-GL";
    case Language::kGpgl:
      return "GP-GL";
    default:
      return "unknown";
  }
}

double GpglStepMm(CutterKind kind) { return kind == CutterKind::kSilhouette ? kSilhouetteStepMm : kGraphtecStepMm; }

Detection DetectLanguage(std::span<const unsigned char> first, bool complete) {
  const Detection undecided{Language::kUnknown, complete};
  const Detection neither{Language::kUnknown, true};
  std::size_t i = 0;
  while (i < first.size() && IsFiller(first[i])) ++i;
  if (i == first.size()) return undecided;
  const unsigned char c = first[i];
  if (c == kEsc) {
    if (i + 1 == first.size()) return undecided;
    const unsigned char next = first[i + 1];
    // HP's device commands, PCL's language switches and reset.
    if (next == '.' || next == '%' || next == 'E') return {Language::kHpgl, true};
    // Silhouette's initialise and status requests.
    if (next == 0x04 || next == 0x05) return {Language::kGpgl, true};
    return neither;
  }
  if (c == '@') return {Language::kHpgl, true};  // a PJL line
  if (i + 1 == first.size()) return undecided;
  const unsigned char next = first[i + 1];
  const bool upperFirst = IsUpper(Upper(c));
  if (upperFirst && IsUpper(Upper(next))) {
    if (InPairs(kHpglFirst, Upper(c), Upper(next))) return {Language::kHpgl, true};
    if (InPairs(kGpglFirstPairs, c, next)) return {Language::kGpgl, true};
    return neither;
  }
  // A one-character command followed by its number, terminator or the end.
  const bool endsCommand = (next >= '0' && next <= '9') || next == '-' || next == '+' || next == ',' || next == 0x03 ||
                           next == '\r' || next == '\n' || next == ' ';
  if (In(kGpglFirstSingle, c) && endsCommand) return {Language::kGpgl, true};
  return neither;
}

}  // namespace plotlang
