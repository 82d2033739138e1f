// SPDX-License-Identifier: GPL-3.0-or-later
#include "Formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace printer {
namespace {

bool StartsWith(const unsigned char* bytes, std::size_t size, std::string_view prefix) {
  return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

// The signatures of what a cutter cannot cut.
using namespace std::string_view_literals;
constexpr std::array kPictureSignatures = {
    "%PDF-"sv,
    "%!PS"sv,
    "\x04%!PS"sv,
    "\x89PNG\r\n\x1a\n"sv,
    "\xff\xd8\xff"sv,
    "GIF87a"sv,
    "GIF89a"sv,
    "RaS2"sv,
    "UNIRAST"sv,
    "II*\0"sv,
    "MM\0*"sv,
    "BM"sv,
    "\x1b%-12345X@PJL ENTER LANGUAGE=PDF"sv,
    "\x1b%-12345X@PJL ENTER LANGUAGE=POSTSCRIPT"sv,
};

// HP-GL instructions are two letters; a job starts with one of these (after
// blanks, PJL or escape sequences, which a cutter takes as part of its job).
constexpr std::array<std::string_view, 14> kHpglStarts = {"IN", "DF", "PU", "PD", "PA", "PR", "SP",
                                                          "VS", "FS", "IP", "SC", "BP", "PG", "CT"};

// An HP-GL instruction at the start of a statement: at the start, after a
// separator or the end of a device-control sequence (ESC.I81;;17:), or
// after the PCL escape that enters HP-GL/2 (ESC%-1B, ESC%0B).
bool StatementStartsAt(const unsigned char* bytes, std::size_t at) {
  if (at == 0) return true;
  const unsigned char before = bytes[at - 1];
  if (std::isspace(before) || before == ';' || before == ':' || before == 0x03) return true;
  if (before != 'B' || at < 4) return false;
  std::size_t escape = at - 2;
  while (escape > 0 && (std::isdigit(bytes[escape]) || bytes[escape] == '-') && at - escape < 6) --escape;
  return escape > 0 && bytes[escape] == '%' && bytes[escape - 1] == 0x1b;
}

bool LooksLikeHpgl(const unsigned char* bytes, std::size_t size) {
  const std::size_t limit = std::min<std::size_t>(size, 512);
  for (std::size_t at = 0; at + 1 < limit; ++at) {
    if (!StatementStartsAt(bytes, at)) continue;
    const std::string start{char(std::toupper(bytes[at])), char(std::toupper(bytes[at + 1]))};
    if (std::find(kHpglStarts.begin(), kHpglStarts.end(), start) != kHpglStarts.end()) return true;
  }
  return false;
}

// GP-GL: single-letter commands with numbers, ended by ETX (0x03) or a new
// line; a job commonly starts with "H" (home), "TB" or ":" / ";" (clear).
bool LooksLikeGpgl(const unsigned char* bytes, std::size_t size) {
  const std::size_t limit = std::min<std::size_t>(size, 64);
  bool etx = false;
  for (std::size_t i = 0; i < limit; ++i) etx = etx || bytes[i] == 0x03;
  if (!etx) return false;
  const unsigned char first = bytes[0];
  return first == 'H' || first == 'T' || first == ':' || first == ';' || first == 'M' || first == 'D' ||
         first == '\x1b' || first == 'F';
}

}  // namespace

Content ClassifyFirstBytes(const unsigned char* bytes, std::size_t size) {
  for (std::string_view signature : kPictureSignatures)
    if (StartsWith(bytes, size, signature)) return Content::kPicture;
  // GP-GL first: its ETX-ended commands would also pass the HP-GL test when
  // they start with letters HP-GL knows.
  if (LooksLikeGpgl(bytes, size)) return Content::kGpgl;
  if (LooksLikeHpgl(bytes, size)) return Content::kHpgl;
  return Content::kUnknown;
}

bool IsPictureFormat(std::string_view mimeType) {
  if (mimeType.starts_with("image/")) return true;
  constexpr std::array<std::string_view, 5> kPictures = {"application/pdf", "application/postscript",
                                                         "application/vnd.cups-raster", "application/vnd.hp-PCL",
                                                         "application/vnd.cups-pdf"};
  return std::find(kPictures.begin(), kPictures.end(), mimeType) != kPictures.end();
}

const char* PictureRefusal() {
  return "A cutter cuts paths, not pictures: send the job as HP-GL or GP-GL (a PDF, PostScript, raster or image "
         "file is not sent to the cutter).";
}

const char* TypeForContent(Content content) {
  switch (content) {
    case Content::kGpgl:
      return kGpglType;
    case Content::kPicture:
      return nullptr;
    case Content::kHpgl:
    case Content::kUnknown:
      break;
  }
  return kHpglType;
}

}  // namespace printer
