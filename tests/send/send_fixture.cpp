// SPDX-License-Identifier: GPL-3.0-or-later
#include "send_fixture.h"

#include "AppleEvents.h"
#include "ProgressDialog.h"

#include <cstdlib>
#include <fstream>

namespace plotfeed::testing {

std::vector<std::uint8_t> JobBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // The added 7 per 256 bytes shifts each block against the one before: byte 0 is 0, byte 255 is
  // 255, byte 256 is 263 cut to 7. The pattern repeats after 65536 bytes.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i + i / 256 * 7);
  return bytes;
}

// Parsing stops at the first character that is no digit, so "300 bytes of 300 bytes" gives 300;
// text without a leading number gives 0.
long LeadingCount(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::string OutcomeLine(ScriptedUser& user) {
  const std::string& status = user.screen().statusText();
  const size_t gap = status.find("\n\n");
  if (gap == std::string::npos) return {};
  const std::string outcome = status.substr(gap + 2);
  return outcome.substr(0, outcome.find(", at "));
}

SendFixture::~SendFixture() = default;

void SendFixture::StartProgram() {
  program.Start();
  app = &program.app();
  // Progress is recorded at each wait, but the quit and the deadline apply only while sending_ is
  // set, so a test may run the main loop itself between Sends.
  user.OnEveryWait([this](ScriptedUser& u, long) {
    RecordProgress();
    if (!sending_) return;
    // Back in the main loop once the file was chosen and no dialog is up:
    // the command is over.
    if (quitAfterSend_ && !quitPosted_ && u.choosersShown() > 0 && ProgressWindow() == nullptr) {
      quitPosted_ = true;
      u.screen().PostAppleEvent(kAEQuitApplication);
    }
    // Escape comes first to end the dialog or transfer, then the quit ends the main loop; overdue_
    // makes this happen once per Send and fails the test afterwards.
    if (!overdue_ && Clock::now() > deadline_) {
      overdue_ = true;
      u.PressEscape();
      u.screen().PostAppleEvent(kAEQuitApplication);
    }
  });
}

std::string SendFixture::WriteJobFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close(), so that an error in flushing the last bytes counts too.
  EXPECT_TRUE(out) << "cannot write " << path;
  return path;
}

const WindowModel* SendFixture::ProgressWindow() const {
  // Item numbers start at 1, hence the - 1. The size check also lets RecordProgress index the text
  // item unchecked.
  for (const WindowModel& window : user.windows()) {
    if (window.items.size() >= kProgressTextItem &&
        window.items[kProgressBarItem - 1].kind == platform::screen::ItemKind::kProgressBar)
      return &window;
  }
  return nullptr;
}

std::vector<AlertModel> SendFixture::FailureAlerts() const {
  std::vector<AlertModel> failures;
  for (const AlertModel& alert : user.alertsShown()) {
    if (!alert.lines.empty() && alert.lines[0] == "The file could not be sent.") failures.push_back(alert);
  }
  return failures;
}

void SendFixture::RecordProgress() {
  const WindowModel* window = ProgressWindow();
  if (window == nullptr) return;
  const auto& bar = window->items[kProgressBarItem - 1];
  const std::string& text = window->items[kProgressTextItem - 1].text;
  // A state that stands for three waits gives one sample with waits 3, since a new sample starts
  // at 0 and is counted below.
  if (progress.empty() || progress.back().text != text || progress.back().value != bar.value ||
      progress.back().title != window->title) {
    progress.push_back(ProgressSample{window->title, text, bar.value, bar.maximum, 0, Clock::now()});
  }
  ++progress.back().waits;
}

void SendFixture::SendThroughMenu(short item, const std::string& path, std::chrono::seconds bound) {
  ASSERT_NE(app, nullptr) << "StartProgram first";
  deadline_ = Clock::now() + bound;
  quitPosted_ = false;
  overdue_ = false;
  sending_ = true;
  quitAfterSend_ = true;
  // Queued before the loop starts, because MainEventLoop returns only after a quit.
  user.ChooseFile(path).ChooseMenuItem(kSendMenuID, item);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kSendMenuID); });
  app->MainEventLoop();
  sending_ = false;
  EXPECT_FALSE(overdue_) << "the Send command had not ended after " << bound.count() << " s";
}

OSErr SendFixture::SendCommand(Boolean viaSerial, const std::string& path, std::chrono::seconds bound) {
  // ASSERT_NE needs a void function, so the null case returns by hand.
  EXPECT_NE(app, nullptr) << "StartProgram first";
  if (app == nullptr) return noErr;
  deadline_ = Clock::now() + bound;
  overdue_ = false;
  sending_ = true;
  // DoSendCommand returns by itself; no main loop runs here to take a quit.
  quitAfterSend_ = false;
  user.ChooseFile(path);
  const OSErr result = app->DoSendCommand(viaSerial);
  sending_ = false;
  EXPECT_FALSE(overdue_) << "the Send command had not ended after " << bound.count() << " s";
  return result;
}

}  // namespace plotfeed::testing
