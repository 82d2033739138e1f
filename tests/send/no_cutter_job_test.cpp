// SPDX-License-Identifier: GPL-3.0-or-later
// A file that is plainly no cutter job, chosen in the window: the alert
// says what it is; Cancel sends nothing and the outcome line says why, Send
// Anyway sends it whole. Any other file goes without a question.
#include "two_cutters_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kOpenQuote = "\xE2\x80\x9C";
const std::string kCloseQuote = "\xE2\x80\x9D";

// `head` followed by job bytes, `size` in all.
Bytes Starting(const std::string& head, std::size_t size) {
  Bytes bytes = JobBytes(size);
  std::copy(head.begin(), head.end(), bytes.begin());
  return bytes;
}

struct KeptBackCase {
  const char* name;
  const char* file;
  std::string head;
  const char* what;  // as the alert says it
  bool viaSerial;
  short answer;  // 0: the default button
  bool sent;
};
void PrintTo(const KeptBackCase& c, std::ostream* os) { *os << c.name; }

class NoCutterJobTest : public TwoCuttersFixture, public ::testing::WithParamInterface<KeptBackCase> {};

TEST_P(NoCutterJobTest, AsksBeforeTheFirstByteAndSendsOnlyWhenTold) {
  const KeptBackCase& c = GetParam();
  const Bytes bytes = Starting(c.head, 3000);
  const std::string path = WriteJobFile(c.file, bytes);
  StartProgram();
  bool progressBefore = false;
  user.WhileNextModalIsOpen([&](ScriptedUser&) { progressBefore = ProgressWindow() != nullptr; });
  if (c.answer != 0) user.PressAlertButton(c.answer);
  const OSErr result = SendCommand(c.viaSerial, path);

  ASSERT_GE(user.alertsShown().size(), 1u);
  const AlertModel& alert = user.alertsShown()[0];
  ASSERT_EQ(alert.buttons, (std::vector<std::string>{"Cancel", "Send Anyway"}));
  ASSERT_EQ(alert.lines.size(), 3u);
  EXPECT_EQ(alert.lines[0], "File " + kOpenQuote + c.file + kCloseQuote + " is " + c.what + ", not a cutter job.");
  EXPECT_NE(alert.lines[1].find("cut garbage"), std::string::npos) << alert.lines[1];
  EXPECT_FALSE(alert.lines[2].empty());
  EXPECT_FALSE(progressBefore) << "the job started before the user answered";
  EXPECT_TRUE(FailureAlerts().empty());

  const std::string outcome = app->lastOutcome;
  if (c.sent) {
    EXPECT_EQ(result, noErr);
    Bytes expected = bytes;
    if (!c.viaSerial) expected.resize((expected.size() + 31) / 32 * 32, 0);
    EXPECT_EQ(Received(c.viaSerial), expected);
    EXPECT_EQ(outcome.rfind("Sent " + kOpenQuote + c.file + kCloseQuote, 0), 0u) << outcome;
  } else {
    EXPECT_EQ(result, userCanceledErr);
    EXPECT_TRUE(Received(c.viaSerial).empty());
    EXPECT_EQ(outcome.rfind("Not sent: " + kOpenQuote + c.file + kCloseQuote + " (2.9 KB)", 0), 0u) << outcome;
    EXPECT_NE(outcome.find(std::string("It is ") + c.what + ", not a cutter job: nothing was sent."), std::string::npos)
        << outcome;
    app->AdjustMenus();
    EXPECT_FALSE(user.ItemEnabled(kSendMenuID, kSendAgainItem)) << "a file kept back became the last job";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoCutterJobTest,
    ::testing::Values(
        KeptBackCase{"PdfDefaultIsCancel", "design.pdf", "%PDF-1.7\n", "a PDF document", false, 0, false},
        KeptBackCase{"PdfCancelled", "design.pdf", "%PDF-1.7\n", "a PDF document", false, 1, false},
        KeptBackCase{"PdfSentAnyway", "design.pdf", "%PDF-1.7\n", "a PDF document", false, 2, true},
        KeptBackCase{"PngCancelledOnSerial", "logo.png", "\x89PNG\r\n\x1a\n", "a PNG picture", true, 1, false},
        KeptBackCase{"PngSentAnywayOnSerial", "logo.png", "\x89PNG\r\n\x1a\n", "a PNG picture", true, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the classifier does not know goes as ever: no question.
TEST_F(NoCutterJobTest, AnyOtherFileGoesWithoutAQuestion) {
  const Bytes bytes = JobBytes(700);
  const std::string path = WriteJobFile("job.bin", bytes);
  StartProgram();
  EXPECT_EQ(SendCommand(false, path), noErr);
  EXPECT_TRUE(user.alertsShown().empty());
  Bytes expected = bytes;
  expected.resize((expected.size() + 31) / 32 * 32, 0);
  EXPECT_EQ(cutter.Bytes(), expected);
}

}  // namespace
}  // namespace plotfeed::testing
