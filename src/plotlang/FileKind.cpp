// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileKind.h"

#include <algorithm>
#include <string_view>

namespace plotlang {
namespace {

constexpr const char* kCause = LocalizableText(
    "FileKind",
    "A cutter takes every byte it is sent as a command, and would cut garbage into the material or drag the knife "
    "across the mat.");
constexpr const char* kExportAdvice = LocalizableText(
    "FileKind",
    "Save or export the design as a cut job (HP-GL, or the cutter's own language) from the sign or design program "
    "first.");
constexpr const char* kChooseAdvice =
    LocalizableText("FileKind", "Choose the cut job that the sign or design program saved for the cutter.");
constexpr const char* kNoCutterJobFormat = LocalizableText("FileKind", "%s is %s, not a cutter job. %s");

bool StartsWith(std::span<const unsigned char> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                    [](char a, unsigned char b) { return (unsigned char)a == b; });
}

bool Contains(std::span<const unsigned char> bytes, std::string_view text) {
  const auto* begin = reinterpret_cast<const char*>(bytes.data());
  return std::string_view(begin, bytes.size()).find(text) != std::string_view::npos;
}

// A ZIP archive's first entry: OpenDocument puts "mimetype" first, with the
// type stored right after it; Office Open XML starts with its content types
// or one of its part folders.
FileKind ZipKind(std::span<const unsigned char> bytes) {
  constexpr std::size_t kNameAt = 30;  // after the local file header
  if (bytes.size() < kNameAt) return FileKind::kZip;
  const std::size_t nameLength = bytes[26] | (bytes[27] << 8);
  const std::size_t extraLength = bytes[28] | (bytes[29] << 8);
  const auto name = bytes.subspan(kNameAt, std::min(nameLength, bytes.size() - kNameAt));
  if (StartsWith(name, "mimetype")) {
    const std::size_t dataAt = kNameAt + nameLength + extraLength;
    if (dataAt < bytes.size() && StartsWith(bytes.subspan(dataAt), "application/vnd.oasis.opendocument"))
      return FileKind::kOpenDocument;
  }
  if (StartsWith(name, "[Content_Types].xml") || StartsWith(name, "_rels/") || StartsWith(name, "word/") ||
      StartsWith(name, "xl/") || StartsWith(name, "ppt/") || StartsWith(name, "docProps/"))
    return FileKind::kOfficeOpenXml;
  return FileKind::kZip;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Text, as markup is: no control bytes but tabs and line ends (UTF-8's
// bytes above 0x7F are text too).
bool IsText(std::span<const unsigned char> bytes) {
  for (unsigned char c : bytes)
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
  return true;
}

// Text that starts with a tag ("<?xml", "<!DOCTYPE", "<svg", "<html")
// after an optional byte order mark and spaces: XML, SVG or HTML. No cutter
// language starts with '<'; a binary file that happens to is not markup.
FileKind MarkupKind(std::span<const unsigned char> bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes = bytes.subspan(3);
  while (!bytes.empty() && (bytes[0] == ' ' || bytes[0] == '\t' || bytes[0] == '\r' || bytes[0] == '\n'))
    bytes = bytes.subspan(1);
  if (bytes.size() < 2 || bytes[0] != '<' || !(bytes[1] == '?' || bytes[1] == '!' || IsLetter(bytes[1])))
    return FileKind::kOther;
  if (!IsText(bytes) || !Contains(bytes, ">")) return FileKind::kOther;
  if (Contains(bytes, "<svg") || Contains(bytes, "<!DOCTYPE svg")) return FileKind::kSvg;
  return FileKind::kXml;
}

FileKind KindOf(std::span<const unsigned char> bytes) {
  if (StartsWith(bytes, "%PDF-")) return FileKind::kPdf;
  if (StartsWith(bytes, "%!") || StartsWith(bytes, "\xC5\xD0\xD3\xC6") || StartsWith(bytes, "\x04%!"))
    return FileKind::kPostScript;
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return FileKind::kPng;
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return FileKind::kJpeg;
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return FileKind::kGif;
  if (StartsWith(bytes, "PK\x03\x04")) return ZipKind(bytes);
  if (StartsWith(bytes, std::string_view("PK\x05\x06", 4)) || StartsWith(bytes, "PK\x07\x08")) return FileKind::kZip;
  if (StartsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return FileKind::kOle2;
  // A PDF may carry a few bytes before its header (within its first 1024).
  if (Contains(bytes, "%PDF-") && bytes.size() >= 5) {
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    const std::size_t at = std::string_view(begin, bytes.size()).find("%PDF-");
    if (at < 16) return FileKind::kPdf;
  }
  return MarkupKind(bytes);
}

const char* WhatItIs(FileKind kind) {
  switch (kind) {
    case FileKind::kPdf:
      return LocalizableText("FileKind", "a PDF document");
    case FileKind::kPostScript:
      return LocalizableText("FileKind", "a PostScript document");
    case FileKind::kSvg:
      return LocalizableText("FileKind", "an SVG drawing");
    case FileKind::kXml:
      return LocalizableText("FileKind", "an XML or HTML document");
    case FileKind::kPng:
      return LocalizableText("FileKind", "a PNG picture");
    case FileKind::kJpeg:
      return LocalizableText("FileKind", "a JPEG picture");
    case FileKind::kGif:
      return LocalizableText("FileKind", "a GIF picture");
    case FileKind::kZip:
      return LocalizableText("FileKind", "a ZIP archive");
    case FileKind::kOfficeOpenXml:
      return LocalizableText("FileKind", "an Office document (Word, Excel or PowerPoint)");
    case FileKind::kOpenDocument:
      return LocalizableText("FileKind", "an OpenDocument file (LibreOffice)");
    case FileKind::kOle2:
      return LocalizableText("FileKind", "an older Office document (.doc, .xls or .ppt)");
    default:
      return "";
  }
}

}  // namespace

Classification ClassifyFirstBytes(std::span<const unsigned char> first) {
  Classification result;
  result.kind = KindOf(first.first(std::min(first.size(), kClassifyBytes)));
  if (result.kind == FileKind::kOther) return result;
  result.what = WhatItIs(result.kind);
  const bool drawing =
      result.kind == FileKind::kPdf || result.kind == FileKind::kPostScript || result.kind == FileKind::kSvg;
  result.cause = kCause;
  result.advice = drawing ? kExportAdvice : kChooseAdvice;
  result.reason = std::string(result.cause) + " " + result.advice;
  return result;
}

NoCutterJobWords WordsFor(const Classification& found, Translate translate) {
  if (!found.IsNoCutterJob()) return {};
  return {Translated(translate, kFileKindTexts, found.what.c_str()), Translated(translate, kFileKindTexts, found.cause),
          Translated(translate, kFileKindTexts, found.advice)};
}

std::string NoCutterJobText(const Classification& found, const std::string& subject, Translate translate) {
  const NoCutterJobWords words = WordsFor(found, translate);
  return Filled(Translated(translate, kFileKindTexts, kNoCutterJobFormat),
                {subject, words.what, std::string(words.cause) + " " + words.advice});
}

}  // namespace plotlang
