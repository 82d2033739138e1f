// SPDX-License-Identifier: GPL-3.0-or-later
// The job formats a cutter takes, and the ones it is refused: a cutter cuts
// paths (HP-GL, GP-GL), never pictures. A job that comes as
// application/octet-stream is typed from its first bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace printer {

inline constexpr const char* kHpglType = "application/vnd.hp-HPGL";
// Graphtec's plotter language; no type is registered for it.
inline constexpr const char* kGpglType = "application/vnd.graphtec-gpgl";
inline constexpr const char* kOctetStreamType = "application/octet-stream";

// What the first bytes of a job look like, told by the reader of cutter
// languages that every sending program shares (src/plotlang).
enum class Content {
  kHpgl,     // HP-GL or HP-GL/2
  kGpgl,     // Graphtec GP-GL
  kPicture,  // plainly no cutter job: a PDF, PostScript, a raster, an image, an office document or archive
  kUnknown,  // none of these: sent as the cutter's own language
};

Content ClassifyFirstBytes(const unsigned char* bytes, std::size_t size);

// True for a format that holds a picture (PDF, PostScript, rasters, images):
// such a job is refused before it is accepted.
bool IsPictureFormat(std::string_view mimeType);

// The reason given with such a refusal, for a person to read.
// In `language` (as LocalizedTextIn takes it; nullptr: the program's own).
const char* PictureRefusal(const char* language = nullptr);

// The MIME type for a job sent as application/octet-stream; null for a
// picture, which is refused. Bytes of no known kind go as the cutter's own
// language, as a raw queue sends them.
const char* TypeForContent(Content content);

}  // namespace printer
