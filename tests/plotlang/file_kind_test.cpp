// SPDX-License-Identifier: GPL-3.0-or-later
// Files that are no cutter job, told by their first bytes; and cutter jobs
// and unknown files, which are not held back.
#include "FileKind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plotlang::FileKind;

// A ZIP archive's first local file header, with the entry's name and the
// start of its stored data.
std::string ZipEntry(const std::string& name, const std::string& data) {
  std::string header("PK\x03\x04", 4);
  header += std::string(22, '\0');  // version, flags, method, time, crc, sizes
  header += char(name.size() & 0xFF);
  header += char(name.size() >> 8);
  header += std::string(2, '\0');  // no extra field
  return header + name + data;
}

struct KindCase {
  const char* name;
  std::string first;
  FileKind kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class Classifier : public testing::TestWithParam<KindCase> {};

TEST_P(Classifier, TellsTheKindFromTheFirstBytes) {
  const KindCase& c = GetParam();
  const auto result =
      plotlang::ClassifyFirstBytes({reinterpret_cast<const unsigned char*>(c.first.data()), c.first.size()});
  EXPECT_EQ(result.kind, c.kind);
  EXPECT_EQ(result.IsNoCutterJob(), c.kind != FileKind::kOther);
  if (result.IsNoCutterJob()) {
    // The words name the file, what it is, and what the cutter would do.
    const std::string text = plotlang::NoCutterJobText(result, "File \"x\"");
    EXPECT_EQ(text.rfind("File \"x\" is " + result.what + ", not a cutter job. ", 0), 0u) << text;
    EXPECT_NE(result.reason.find("garbage"), std::string::npos) << result.reason;
  } else {
    EXPECT_EQ(result.reason, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Classifier,
    testing::Values(
        KindCase{"Pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", FileKind::kPdf},
        KindCase{"PdfAfterAFewBytes", "\r\n%PDF-1.4\n", FileKind::kPdf},
        KindCase{"PostScript", "%!PS-Adobe-3.0\n%%Creator: x\n", FileKind::kPostScript},
        KindCase{"EpsWithBinaryHeader", "\xC5\xD0\xD3\xC6\x20\x00\x00\x00", FileKind::kPostScript},
        KindCase{"SvgWithDeclaration", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">",
                 FileKind::kSvg},
        KindCase{"SvgAlone", "  <svg width=\"10mm\">", FileKind::kSvg},
        KindCase{"SvgWithByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE svg PUBLIC", FileKind::kSvg},
        KindCase{"OtherXml", "<?xml version=\"1.0\"?><note>cut</note>", FileKind::kXml},
        KindCase{"Html", "<!DOCTYPE html><html>", FileKind::kXml},
        KindCase{"Png", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16), FileKind::kPng},
        KindCase{"Jpeg", "\xFF\xD8\xFF\xE0\x00\x10JFIF", FileKind::kJpeg},
        KindCase{"Gif", "GIF89a\x01\x00", FileKind::kGif},
        KindCase{"Zip", ZipEntry("design/cut.plt", "IN;"), FileKind::kZip},
        KindCase{"EmptyZip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), FileKind::kZip},
        KindCase{"Docx", ZipEntry("[Content_Types].xml", "<?xml"), FileKind::kOfficeOpenXml},
        KindCase{"Xlsx", ZipEntry("xl/workbook.xml", "<?xml"), FileKind::kOfficeOpenXml},
        KindCase{"Odt", ZipEntry("mimetype", "application/vnd.oasis.opendocument.text"), FileKind::kOpenDocument},
        KindCase{"ZipWithOtherMimetype", ZipEntry("mimetype", "application/epub+zip"), FileKind::kZip},
        KindCase{"ZipHeaderCutShort", std::string("PK\x03\x04\x14\x00", 6), FileKind::kZip},
        KindCase{"OldOfficeDocument", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", FileKind::kOle2},
        // Cutter jobs and whatever else is not plainly a document go as ever.
        KindCase{"Hpgl", "IN;PU0,0;PD4000,0;", FileKind::kOther},
        KindCase{"HpglAfterDeviceCommand", "\x1b.(;IN;", FileKind::kOther},
        KindCase{"Gpgl",
                 "\x1b\x04"
                 "FN0\x03TB50,0\x03",
                 FileKind::kOther},
        KindCase{"CammGlWithPercentLater", "IN;LB100%\x03PD0,0;", FileKind::kOther},
        KindCase{"BinaryOfNoKnownKind", std::string("\x00\xA7\x4E\xF5", 4), FileKind::kOther},
        KindCase{"BinaryStartingWithLessThan", "<\x95\x12\xA0>\x01", FileKind::kOther},
        KindCase{"TagThenBinary", "<svg \x01\x02>", FileKind::kOther},
        KindCase{"LessThanInText", "<3 cut this>", FileKind::kOther}, KindCase{"Empty", "", FileKind::kOther},
        KindCase{"LonePercent", "%", FileKind::kOther}, KindCase{"JustPk", "PK", FileKind::kOther}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Only the first bytes count: a PDF's header far into a file makes it no PDF.
TEST(ClassifierBytes, LooksOnlyAtTheStart) {
  std::string job = "IN;" + std::string(600, ';') + "%PDF-1.7 <svg";
  const auto result = plotlang::ClassifyFirstBytes({reinterpret_cast<const unsigned char*>(job.data()), job.size()});
  EXPECT_EQ(result.kind, FileKind::kOther);
}

}  // namespace
