// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in a German session on the headless screen, against an
// emulated cutter: its menus, the progress dialog with the drawing's size,
// the About box, the alerts a job can end in, the outcome line and the
// History window hold no English text, and the cutter gets its job byte for
// byte as in any language.
#include "german_locale.h"
#include "german_texts.h"
#include "send_fixture.h"

#include "ProgressDialog.h"
#include "emulated_usb.h"
#include "screen/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

// The names the test gives its files and its cutter.
const std::set<std::string> kOwnNames = {"sign", "plt", "design", "pdf", "empty", "Roland", "Test", "Cutter"};

// The size the reader finds in SizedJob, as the window writes it in every
// language.
constexpr char kJobSize[] = "12.5 \u00d7 3 mm";

// An HP-GL job of 12.5 × 3 mm, cut over and over to about 2.9 KB.
std::vector<std::uint8_t> SizedJob() {
  std::string job = "IN;PU0,0;";
  while (job.size() < 2980) job += "PD500,0,500,120,0,120,0,0;";
  job += "PU;";
  return {job.begin(), job.end()};
}

void AddMenuTexts(const MenuModel& menu, std::vector<std::string>& texts) {
  texts.push_back(menu.title);
  if (!menu.emptyText.empty()) texts.push_back(menu.emptyText);
  for (const auto& item : menu.items) texts.push_back(item.text);
}

std::vector<std::string> AlertTexts(const AlertModel& alert) {
  std::vector<std::string> texts{alert.title};
  texts.insert(texts.end(), alert.lines.begin(), alert.lines.end());
  texts.insert(texts.end(), alert.buttons.begin(), alert.buttons.end());
  return texts;
}

std::vector<std::string> ListTexts(const platform::screen::ListModel& list) {
  std::vector<std::string> texts{list.title, list.message};
  if (list.rows.empty()) texts.push_back(list.emptyText);
  texts.insert(texts.end(), list.rows.begin(), list.rows.end());
  texts.insert(texts.end(), list.buttons.begin(), list.buttons.end());
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class GermanProgram : public SendFixture {
 protected:
  void SetUp() override {
    // The program's words follow LANG and LANGUAGE, built locale or not; the
    // locale, where it can be built, makes the session a German one in full.
    support::EnterGermanLocale();
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LANGUAGE", "de", 1);
  }

  // Every text of the progress dialog, at each wait it is up. A `held`
  // cutter takes its first write only once the dialog has said why it
  // waits (after 2 s of nothing taken).
  void RecordDialogTexts(support::EmulatedCutter& held) {
    held.HoldEveryWrite(true);
    user.OnEveryWait([this, &held](ScriptedUser&, long) {
      const WindowModel* window = ProgressWindow();
      if (window == nullptr) return;
      if (!shownAt) shownAt = Clock::now();
      if (!released && Clock::now() - *shownAt > std::chrono::milliseconds(2500)) {
        released = true;
        held.HoldEveryWrite(false);
        held.CompleteHeldWrites();
      }
      dialogTexts.push_back(window->title);
      for (const auto& item : window->items)
        if (!item.text.empty()) dialogTexts.push_back(item.text);
    });
  }

  std::string Outcome() {
    const std::string& status = user.screen().statusText();
    const size_t gap = status.find("\n\n");
    return gap == std::string::npos ? std::string() : status.substr(gap + 2);
  }

  // The History window as the Plotfeed menu opens it, closed at once.
  platform::screen::ListModel History() {
    user.AnswerList(2, 0);
    app->DoMenuCommand((long(kAppleMenuID) << 16) | kHistoryItem);
    EXPECT_FALSE(user.listsShown().empty()) << "the History window did not open";
    return user.listsShown().empty() ? platform::screen::ListModel{} : user.listsShown().back();
  }

  std::vector<std::string> dialogTexts;
  std::optional<Clock::time_point> shownAt;
  bool released = false;
};

TEST_F(GermanProgram, MenusDialogOutcomeAndHistoryAreGerman) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::vector<std::uint8_t> job = SizedJob();
  const std::string path = WriteJobFile("sign.plt", job);
  StartProgram();

  // The History window before the first job: its line says there is none.
  const platform::screen::ListModel none = History();
  EXPECT_TRUE(none.rows.empty());
  lang_test::ExpectNoEnglish("the History window with no job", ListTexts(none), kOwnNames);

  // The menus, as the user opens them, and the About box.
  RecordDialogTexts(cutter);
  user.ChooseMenuItem(kAppleMenuID, kAboutItem).PressAlertButton(1);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kAppleMenuID); });
  // A job sent whole.
  SendThroughMenu(kSendUSBItem, path);
  ASSERT_EQ(cutter.Bytes().size(), (job.size() + 31) / 32 * 32);
  EXPECT_TRUE(std::equal(job.begin(), job.end(), cutter.Bytes().begin()));
  std::vector<std::string> menuTexts;
  ASSERT_FALSE(user.menusTracked().empty());
  for (const MenuBarModel& bar : user.menusTracked()) {
    for (const auto& menu : bar.bar) AddMenuTexts(menu, menuTexts);
    for (const auto& menu : bar.submenus) AddMenuTexts(menu, menuTexts);
  }
  lang_test::ExpectNoEnglish("the menus", menuTexts, kOwnNames);
  EXPECT_EQ(menuTexts.front(), "Plotfeed");
  lang_test::ExpectNoEnglish("the progress dialog", dialogTexts, kOwnNames);
  // The drawing's size under it keeps its decimal point.
  EXPECT_TRUE(Holds(dialogTexts, kJobSize)) << "the progress dialog shows no size " << kJobSize;
  const std::string sent = Outcome();
  lang_test::ExpectNoEnglish("the outcome line", {sent}, kOwnNames);
  // German quotation marks around the name.
  EXPECT_NE(sent.find("\u201esign.plt\u201c"), std::string::npos) << sent;
  // Its figures keep the one form they have in every language.
  EXPECT_NE(sent.find(std::string("(2.9 KB, ") + kJobSize + ")"), std::string::npos) << sent;
  EXPECT_EQ(sent.find(','), sent.find(", ")) << "a decimal comma in " << sent;

  // A job the cutter refuses halfway: the failure alert, and its outcome.
  cutter.ArmFault(support::UsbFault::kStall);
  EXPECT_NE(SendCommand(false, path), noErr);
  EXPECT_NE(Outcome(), sent);
  lang_test::ExpectNoEnglish("the outcome line of a failure", {Outcome()}, kOwnNames);

  // Both jobs in the History window, newest first, in German words.
  const platform::screen::ListModel jobs = History();
  ASSERT_EQ(jobs.rows.size(), 2u);
  lang_test::ExpectNoEnglish("the History window", ListTexts(jobs), kOwnNames);
  EXPECT_NE(jobs.rows[1].find("Gesendet: \u201esign.plt\u201c (2.9 KB) an "), std::string::npos) << jobs.rows[1];
  EXPECT_EQ(jobs.buttons, (std::vector<std::string>{lang_test::GermanOf("History", "Send Again"),
                                                    lang_test::GermanOf("History", "Close")}));

  std::vector<std::string> alertTexts;
  ASSERT_GE(user.alertsShown().size(), 2u) << "the About box and the failure alert";
  for (const AlertModel& alert : user.alertsShown()) {
    const std::vector<std::string> texts = AlertTexts(alert);
    alertTexts.insert(alertTexts.end(), texts.begin(), texts.end());
  }
  lang_test::ExpectNoEnglish("the alerts", alertTexts, kOwnNames);
}

// Each alert a job can end in, shown in a German session: its lines and
// buttons, the outcome line after it and the job's row in the History
// window hold no English. Each is the first job of a program that runs on
// (an alert is not shown to a program that is quitting).
struct AlertCase {
  const char* name;
  const char* file;
  std::vector<std::uint8_t> bytes;
  support::UsbFault fault;
  short alert;          // the resource ID of the alert that must show
  const char* line;     // a part of its first line
  const char* button;   // the English title of its last button
  bool nothingSent;     // the cutter gets no byte
  const char* outcome;  // a part of the outcome line after it
};
void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class GermanAlert : public GermanProgram, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(GermanAlert, TheAlertTheOutcomeAndTheHistoryAreGerman) {
  const AlertCase& c = GetParam();
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string path = WriteJobFile(c.file, c.bytes);
  StartProgram();
  cutter.ArmFault(c.fault);
  user.PressAlertButton(1);
  SendCommand(false, path);
  ASSERT_FALSE(app->quitRequested);

  const auto shown = std::find_if(user.alertsShown().begin(), user.alertsShown().end(),
                                  [&c](const AlertModel& alert) { return alert.id == c.alert; });
  ASSERT_NE(shown, user.alertsShown().end()) << "alert " << c.alert << " was not shown";
  lang_test::ExpectNoEnglish("the alert", AlertTexts(*shown), kOwnNames);
  ASSERT_FALSE(shown->lines.empty());
  EXPECT_NE(shown->lines[0].find(c.line), std::string::npos) << shown->lines[0];
  ASSERT_FALSE(shown->buttons.empty());
  EXPECT_EQ(shown->buttons.back(), lang_test::GermanOf("Resources", c.button));
  if (c.nothingSent) {
    EXPECT_TRUE(cutter.Bytes().empty()) << "the cutter got " << cutter.Bytes().size() << " bytes";
  }

  const std::string outcome = Outcome();
  lang_test::ExpectNoEnglish("the outcome line", {outcome}, kOwnNames);
  EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
  const platform::screen::ListModel history = History();
  ASSERT_EQ(history.rows.size(), 1u);
  lang_test::ExpectNoEnglish("the History window", ListTexts(history), kOwnNames);
}

INSTANTIATE_TEST_SUITE_P(Cases, GermanAlert,
                         ::testing::Values(
                             // A PDF chosen by mistake: the question, answered with its default.
                             AlertCase{"NoCutterJob",
                                       "design.pdf",
                                       {'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'},
                                       support::UsbFault::kNone,
                                       134,
                                       "\u201edesign.pdf\u201c ist ein PDF-Dokument",
                                       "Send Anyway",
                                       true,
                                       "Es ist ein PDF-Dokument, kein Schneideauftrag"},
                             AlertCase{"CutterRefuses", "sign.plt", std::vector<std::uint8_t>(600, 'x'),
                                       support::UsbFault::kStall, 130, "Die Datei konnte nicht gesendet werden.", "OK",
                                       false, "Nicht gesendet: \u201esign.plt\u201c"},
                             AlertCase{"EmptyFile",
                                       "empty.plt",
                                       {},
                                       support::UsbFault::kNone,
                                       131,
                                       "\u201eempty.plt\u201c ist leer",
                                       "OK",
                                       true,
                                       "Nichts gesendet"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
