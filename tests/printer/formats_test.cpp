// SPDX-License-Identifier: GPL-3.0-or-later
// What the first bytes of a job make of it: HP-GL and GP-GL go to the
// cutter, a picture is refused, anything else goes as the cutter's own.
#include "Formats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using printer::Content;

struct FirstBytesCase {
  const char* name;
  std::string bytes;
  Content content;
};

void PrintTo(const FirstBytesCase& c, std::ostream* out) { *out << c.name; }

class FirstBytes : public testing::TestWithParam<FirstBytesCase> {};

TEST_P(FirstBytes, AreClassified) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(printer::ClassifyFirstBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
            GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, FirstBytes,
    testing::Values(FirstBytesCase{"Hpgl", "IN;SP1;PU0,0;", Content::kHpgl},
                    FirstBytesCase{"HpglLowerCaseAfterBlanks", "\n\n in;pa100,100;", Content::kHpgl},
                    FirstBytesCase{"HpglAfterAnEscape", "\x1b.(;\x1b.I81;;17:IN;", Content::kHpgl},
                    FirstBytesCase{"Gpgl", std::string("H\x03M100,100\x03", 11), Content::kGpgl},
                    FirstBytesCase{"GpglClear", std::string(":\x03H\x03", 4), Content::kGpgl},
                    FirstBytesCase{"Pdf", "%PDF-1.7\n", Content::kPicture},
                    FirstBytesCase{"PostScript", "%!PS-Adobe-3.0\n", Content::kPicture},
                    FirstBytesCase{"Png", "\x89PNG\r\n\x1a\n", Content::kPicture},
                    FirstBytesCase{"Jpeg", "\xff\xd8\xff\xe0", Content::kPicture},
                    FirstBytesCase{"TiffLittleEndian", std::string("II*\0", 4), Content::kPicture},
                    FirstBytesCase{"PjlPdf", "\x1b%-12345X@PJL ENTER LANGUAGE=PDF\n", Content::kPicture},
                    FirstBytesCase{"TooShort", "I", Content::kUnknown}, FirstBytesCase{"Empty", "", Content::kUnknown},
                    FirstBytesCase{"HpglTwoInPcl", "\x1b%-1BIN;PA0,0;", Content::kHpgl},
                    FirstBytesCase{"Text", "Hello cutter", Content::kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JobFormats, PicturesAreRefusedAndTheCuttersLanguagesAreNot) {
  for (const char* picture : {"application/pdf", "application/postscript", "image/png", "image/pwg-raster", "image/urf",
                              "image/jpeg", "application/vnd.cups-raster"})
    EXPECT_TRUE(printer::IsPictureFormat(picture)) << picture;
  for (const char* path : {printer::kHpglType, printer::kGpglType, printer::kOctetStreamType})
    EXPECT_FALSE(printer::IsPictureFormat(path)) << path;
  EXPECT_EQ(printer::TypeForContent(Content::kPicture), nullptr);
  EXPECT_STREQ(printer::TypeForContent(Content::kUnknown), printer::kHpglType);
}

}  // namespace
