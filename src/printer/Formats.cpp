// SPDX-License-Identifier: GPL-3.0-or-later
#include "Formats.h"

#include "FileKind.h"
#include "Language.h"
#include "LocalizedText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string>

namespace printer {
namespace {

using namespace std::string_view_literals;

bool StartsWith(const unsigned char* bytes, std::size_t size, std::string_view prefix) {
  return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

// Pictures the shared classifier does not name: the rasters PAPPL would
// take for itself, TIFF, and a PDF or PostScript behind a PJL header.
constexpr std::array kRasterSignatures = {"RaS2"sv,
                                          "UNIRAST"sv,
                                          "II*\0"sv,
                                          "MM\0*"sv,
                                          "\x1b%-12345X@PJL ENTER LANGUAGE=PDF"sv,
                                          "\x1b%-12345X@PJL ENTER LANGUAGE=POSTSCRIPT"sv};

}  // namespace

Content ClassifyFirstBytes(const unsigned char* bytes, std::size_t size) {
  const std::span<const unsigned char> first(bytes, std::min(size, plotlang::kClassifyBytes));
  if (plotlang::ClassifyFirstBytes(first).IsNoCutterJob()) return Content::kPicture;
  for (std::string_view signature : kRasterSignatures)
    if (StartsWith(bytes, size, signature)) return Content::kPicture;
  switch (plotlang::DetectLanguage(first, size <= plotlang::kClassifyBytes).language) {
    case plotlang::Language::kHpgl:
      return Content::kHpgl;
    case plotlang::Language::kGpgl:
      return Content::kGpgl;
    case plotlang::Language::kUnknown:
      break;
  }
  return Content::kUnknown;
}

bool IsPictureFormat(std::string_view mimeType) {
  if (mimeType.starts_with("image/")) return true;
  constexpr std::array<std::string_view, 5> kPictures = {"application/pdf", "application/postscript",
                                                         "application/vnd.cups-raster", "application/vnd.hp-PCL",
                                                         "application/vnd.cups-pdf"};
  return std::find(kPictures.begin(), kPictures.end(), mimeType) != kPictures.end();
}

const char* PictureRefusal(const char* language) {
  return LocalizedTextIn(language, "CutterFormats",
                         LocalizableText("CutterFormats",
                                         "A cutter cuts paths, not pictures: send the job as HP-GL or GP-GL (a PDF, "
                                         "PostScript, raster, image or other document is not sent to the cutter)."));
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
