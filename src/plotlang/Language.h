// SPDX-License-Identifier: GPL-3.0-or-later
// The cutter languages the reader knows, how each is told from a job's first
// bytes, and the size of their units.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace plotlang {

enum class Language { kUnknown, kHpgl, kGpgl };

// "HP-GL", "GP-GL", or "unknown".
std::string_view LanguageName(Language language);

// GP-GL's step depends on the cutter: Graphtec's are 0.1 mm, Silhouette's
// (and the cutters that speak as they do) 20 to the millimetre.
enum class CutterKind { kGraphtec, kSilhouette };
inline constexpr double kGraphtecStepMm = 0.1;
inline constexpr double kSilhouetteStepMm = 0.05;
double GpglStepMm(CutterKind kind);

struct Detection {
  Language language = Language::kUnknown;
  // False while the bytes seen could still begin either language; true with
  // kUnknown when they begin neither.
  bool decided = false;
};

// Tells the language from the job's first command (escape sequences and
// spaces before it are passed over). `complete`: these are all the bytes.
Detection DetectLanguage(std::span<const unsigned char> first, bool complete);

}  // namespace plotlang
