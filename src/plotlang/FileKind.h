// SPDX-License-Identifier: GPL-3.0-or-later
// Files that are plainly no cutter job, told by their first bytes: a
// document, a picture or an archive chosen by mistake, which a cutter would
// take as commands and cut as garbage. One classifier for every program
// that sends a job (the window's alert, plotfeed-send, the hot folder, the
// print server's backend, the printer application).
#pragma once

#include "Translate.h"

#include <cstddef>
#include <span>
#include <string>

namespace plotlang {

enum class FileKind {
  kOther,  // none of these: possibly a cutter job, sent as ever
  kPdf,
  kPostScript,
  kSvg,
  kXml,  // other XML or HTML
  kPng,
  kJpeg,
  kGif,
  kZip,
  kOfficeOpenXml,  // .docx, .xlsx, .pptx
  kOpenDocument,   // .odt, .ods, .odg
  kOle2,           // .doc, .xls, .ppt
};

// The bytes the classifier looks at; fewer is fine (a short file), more are
// not looked at.
inline constexpr std::size_t kClassifyBytes = 512;

struct Classification {
  FileKind kind = FileKind::kOther;
  std::string what;  // "a PDF document"; empty for kOther
  // Why it is no cutter job and what to do, for people: "A cutter takes
  // every byte ..."; empty for kOther.
  std::string reason;
  // The reason's two sentences, English: why, and what to do.
  const char* cause = "";
  const char* advice = "";
  bool IsNoCutterJob() const { return kind != FileKind::kOther; }
};

// Looks at the first bytes of a file (up to kClassifyBytes of them).
Classification ClassifyFirstBytes(std::span<const unsigned char> first);

// The context of this classifier's texts in the catalogues.
inline constexpr const char* kFileKindTexts = "FileKind";

// A classification's texts as shown: what the file is, why a cutter cannot
// take it, and what to do instead.
struct NoCutterJobWords {
  std::string what;
  std::string cause;
  std::string advice;
};
NoCutterJobWords WordsFor(const Classification& found, Translate translate);

// "File “a.pdf” is a PDF document, not a cutter job. A cutter takes ...",
// with `subject` naming the job (already in the user's language).
std::string NoCutterJobText(const Classification& found, const std::string& subject, Translate translate = nullptr);

}  // namespace plotlang
