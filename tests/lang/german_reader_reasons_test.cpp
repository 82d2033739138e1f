// SPDX-License-Identifier: GPL-3.0-or-later
// Why plotfeed-send --info does not understand a job, in a German session:
// each of the reader's reasons in German, with its byte, count or limit and
// the byte of the job it is said of filled in; and in English exactly as
// ever.
#include "child_run.h"
#include "german_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLabelLimit = 1 << 20;  // the reader's limits as plotfeed-send sets them
constexpr std::size_t kEscapeLimit = 256;

std::string Temp(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

support::ChildRun Info(const std::string& job, bool german) {
  support::ChildOptions options;
  if (german)
    options.environment = {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  else
    options.environment = {{"LANG", "C"}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  return support::RunChild({PLOTFEED_SEND, "--info", job}, options);
}

struct ReasonCase {
  const char* name;
  std::string job;
  const char* english;  // the reason as the English line gives it
  const char* german;
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class GermanReaderReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(GermanReaderReason, IsGermanAndTheEnglishStaysAsItWas) {
  const ReasonCase& c = GetParam();
  const std::string job = Temp("schild.plt");
  std::ofstream(job, std::ios::binary) << c.job;

  const support::ChildRun english = Info(job, false);
  const support::ChildRun german = Info(job, true);
  ASSERT_TRUE(english.finished && german.finished);
  EXPECT_EQ(english.status, 1) << english.out << english.err;
  EXPECT_EQ(german.status, 1) << german.out << german.err;
  EXPECT_NE(english.err.find(std::string("is not understood as HP-GL or GP-GL: ") + c.english + ".\n"),
            std::string::npos)
      << english.err;
  EXPECT_NE(german.err.find(std::string(": ") + c.german + ".\n"), std::string::npos) << german.err;
  lang_test::ExpectNoEnglish(c.name, {german.err}, {"schild", "plt"});
}

// One job for each reason the reader gives: HP-GL's, GP-GL's (ended by
// ETX) and those of a job in neither language.
INSTANTIATE_TEST_SUITE_P(
    Jobs, GermanReaderReason,
    testing::Values(
        ReasonCase{"Empty", "", "it is empty", "der Auftrag ist leer"},
        ReasonCase{"PlainText", "Hello, world.\n", "it starts with no HP-GL or GP-GL command",
                   "der Auftrag beginnt mit keinem HP-GL- oder GP-GL-Befehl"},
        ReasonCase{"OnlySpaces", std::string(600, ' '), "no HP-GL or GP-GL command in its first 512 bytes",
                   "kein HP-GL- oder GP-GL-Befehl in den ersten 512 Bytes"},
        // HP-GL: a byte out of place, by its number or its character.
        ReasonCase{"ControlByte", "IN;PD400,0;\x01PU;", "a byte 0x01 where a command should start (at byte 11)",
                   "ein Byte 0x01, wo ein Befehl beginnen sollte (bei Byte 11)"},
        ReasonCase{"OneLetterCommand", "IN;P5;", "a command of one letter followed by '5' (at byte 4)",
                   "ein Befehl aus einem Buchstaben, gefolgt von \xE2\x80\x9E"
                   "5\xE2\x80\x9C (bei Byte 4)"},
        ReasonCase{"StrayByteInParameters", "IN;PD400,0\x7f;", "a parameter with 0x7f (at byte 10)",
                   "ein Parameter mit 0x7f (bei Byte 10)"},
        ReasonCase{"UnknownEscape", "IN;\x1bZ", "an escape sequence ESC 'Z' (at byte 4)",
                   "eine Escape-Sequenz ESC \xE2\x80\x9EZ\xE2\x80\x9C (bei Byte 4)"},
        ReasonCase{"EscapeWithAStrayByte", "IN;\x1b%-1!", "an escape sequence with '!' (at byte 7)",
                   "eine Escape-Sequenz mit \xE2\x80\x9E!\xE2\x80\x9C (bei Byte 7)"},
        // HP-GL: numbers and parameters.
        ReasonCase{"LongNumber", "IN;PD" + std::string(40, '1') + ",0;", "a number that is too long (at byte 29)",
                   "eine zu lange Zahl (bei Byte 29)"},
        ReasonCase{"NumberPastTheRange", "IN;PD2000000000,0;", "a number that is malformed or too large (at byte 3)",
                   "eine fehlerhafte oder zu gro\xC3\x9F"
                   "e Zahl (bei Byte 3)"},
        ReasonCase{"TooManyParameters", "IN;IP1,2,3,4,5,6,7,8,9;", "a command with too many parameters (at byte 3)",
                   "ein Befehl mit zu vielen Parametern (bei Byte 3)"},
        ReasonCase{"IpCount", "IN;IP1,2,3;", "IP with 3 parameters (at byte 3)",
                   "3 Parameter f\xC3\xBCr IP (bei Byte 3)"},
        ReasonCase{"ScCount", "IN;SC0,100,0;", "SC with 3 parameters (at byte 3)",
                   "3 Parameter f\xC3\xBCr SC (bei Byte 3)"},
        ReasonCase{"ScKind", "IN;SC0,100,0,100,3;", "SC of an unknown kind (at byte 3)",
                   "SC einer unbekannten Art (bei Byte 3)"},
        ReasonCase{"ScOfNoRange", "IN;SC0,0,0,100;", "SC with an empty range (at byte 3)",
                   "SC mit einem leeren Bereich (bei Byte 3)"},
        ReasonCase{"ArcCount", "IN;AA0,0;", "an arc with 2 parameters (at byte 3)",
                   "2 Parameter f\xC3\xBCr einen Kreisbogen (bei Byte 3)"},
        ReasonCase{"CircleCount", "IN;CI;", "a circle with 0 parameters (at byte 3)",
                   "0 Parameter f\xC3\xBCr einen Kreis (bei Byte 3)"},
        ReasonCase{"RectangleCount", "IN;EA1;", "a rectangle with 1 parameters (at byte 3)",
                   "1 Parameter f\xC3\xBCr ein Rechteck (bei Byte 3)"},
        ReasonCase{"ScaledBeyondReach", "IN;IP0,0,4000,4000;SC0,0.000001,0,0.000001;PD1000,0;",
                   "a position beyond any cutter's reach (at byte 43)",
                   "eine Position au\xC3\x9F"
                   "erhalb der Reichweite jedes Schneideplotters (bei Byte 43)"},
        ReasonCase{"PolylineEncoded", "IN;PE<=abc;",
                   "polyline encoding (PE), which this reader does not follow (at byte 3)",
                   "kodierte Polylinien (PE), die hier nicht gelesen werden (bei Byte 3)"},
        // HP-GL: what needs an end and has none, or too late.
        ReasonCase{"CutShort", "IN;P", "a command cut short at the end of the job (at byte 3)",
                   "ein Befehl, der am Ende des Auftrags abbricht (bei Byte 3)"},
        ReasonCase{"EscapeCutShort", "IN;\x1b", "an escape sequence cut short at the end of the job (at byte 0)",
                   "eine Escape-Sequenz, die am Ende des Auftrags abbricht (bei Byte 0)"},
        ReasonCase{"LabelNeverEnds", "IN;LBnever ends", "a label (LB) that never ends (at byte 3)",
                   "eine Beschriftung (LB) ohne Ende (bei Byte 3)"},
        ReasonCase{"QuotedNeverEnds", "IN;CO\"abc", "a quoted text that never ends (at byte 3)",
                   "ein Text in Anf\xC3\xBChrungszeichen ohne Ende (bei Byte 3)"},
        ReasonCase{"LabelPastItsLimit", "IN;LB" + std::string(kLabelLimit + 1, 'x') + "\x03",
                   "a label longer than 1048576 bytes (at byte 3)",
                   "eine Beschriftung, l\xC3\xA4nger als 1048576 Bytes (bei Byte 3)"},
        ReasonCase{"QuotedPastItsLimit", "IN;CO\"" + std::string(kLabelLimit + 1, 'x') + "\";",
                   "a quoted text longer than 1048576 bytes (at byte 3)",
                   "ein Text in Anf\xC3\xBChrungszeichen, l\xC3\xA4nger als 1048576 Bytes (bei Byte 3)"},
        ReasonCase{"PjlLinePastItsLimit", "@PJL " + std::string(kEscapeLimit + 44, 'x') + "\n",
                   "a PJL line longer than 256 bytes (at byte 0)",
                   "eine PJL-Zeile, l\xC3\xA4nger als 256 Bytes (bei Byte 0)"},
        ReasonCase{"DeviceCommandPastItsLimit", "\x1b.I" + std::string(kEscapeLimit + 44, '1') + ":",
                   "a device command longer than 256 bytes (at byte 0)",
                   "ein Ger\xC3\xA4tebefehl, l\xC3\xA4nger als 256 Bytes (bei Byte 0)"},
        ReasonCase{"EscapePastItsLimit", "IN;\x1b%" + std::string(kEscapeLimit + 44, '1') + "B",
                   "an escape sequence longer than 256 bytes (at byte 0)",
                   "eine Escape-Sequenz, l\xC3\xA4nger als 256 Bytes (bei Byte 0)"},
        ReasonCase{"NoKnownHpglCommand",
                   "\x1b"
                   "EXQ;",
                   "no HP-GL command in it (at byte 2)", "kein HP-GL-Befehl darin (bei Byte 2)"},
        // GP-GL.
        ReasonCase{"GpglLowerCase",
                   "M0,0\x03"
                   "d100,0\x03",
                   "a byte 'd' where a command should start (at byte 5)",
                   "ein Byte \xE2\x80\x9E"
                   "d\xE2\x80\x9C, wo ein Befehl beginnen sollte (bei Byte 5)"},
        ReasonCase{"GpglStrayByteInParameters",
                   "M0,0\x03"
                   "D100,0\x01",
                   "a parameter with 0x01 (at byte 11)", "ein Parameter mit 0x01 (bei Byte 11)"},
        ReasonCase{"GpglLongNumber", "M" + std::string(40, '1'), "a number that is too long (at byte 25)",
                   "eine zu lange Zahl (bei Byte 25)"},
        ReasonCase{"GpglOffsetCount", "^1\x03", "an offset (^) with 1 parameters (at byte 0)",
                   "1 Parameter f\xC3\xBCr einen Versatz (^) (bei Byte 0)"},
        ReasonCase{"GpglFactorCount", "&1,2\x03", "a factor (&) with 2 parameters (at byte 0)",
                   "2 Parameter f\xC3\xBCr einen Faktor (&) (bei Byte 0)"},
        ReasonCase{"GpglFactorOfZero",
                   "&1,1,0\x03"
                   "M0,0\x03",
                   "a factor (&) of zero (at byte 0)", "ein Faktor (&) von null (bei Byte 0)"},
        ReasonCase{"GpglRotationCount", "/1\x03", "a rotation (/) with 1 parameters (at byte 0)",
                   "1 Parameter f\xC3\xBCr eine Drehung (/) (bei Byte 0)"},
        ReasonCase{"GpglTerminatorCutShort", "M0,0\x03=x",
                   "an escape or terminator setting cut short at the end of the job (at byte 5)",
                   "eine Escape-Sequenz oder Endzeichen-Einstellung, die am Ende des Auftrags abbricht (bei Byte 5)"},
        ReasonCase{"GpglTerminatorPastItsLimit", "M0,0\x03=x" + std::string(kEscapeLimit + 44, 'y'),
                   "a terminator setting that never ends (at byte 5)",
                   "eine Endzeichen-Einstellung ohne Ende (bei Byte 5)"},
        ReasonCase{"GpglTextPastItsLimit", "M0,0\x03P" + std::string(kLabelLimit + 1, 'x'),
                   "a text longer than 1048576 bytes (at byte 5)",
                   "ein Text, l\xC3\xA4nger als 1048576 Bytes (bei Byte 5)"},
        ReasonCase{"NoKnownGpglCommand", "\x1b\x04\x1b\x05", "no GP-GL command in it (at byte 0)",
                   "kein GP-GL-Befehl darin (bei Byte 0)"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

}  // namespace
