// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in a German session on the headless screen, against an
// emulated cutter: its menus, the progress dialog, the About box, the failure
// alert and the outcome line hold no English text, and the cutter gets its
// job byte for byte as in any language.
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
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

// The names the test gives its files and its cutter.
const std::set<std::string> kOwnNames = {"sign", "plt", "design", "pdf", "Roland", "Test", "Cutter"};

void AddMenuTexts(const MenuModel& menu, std::vector<std::string>& texts) {
  texts.push_back(menu.title);
  if (!menu.emptyText.empty()) texts.push_back(menu.emptyText);
  for (const auto& item : menu.items) texts.push_back(item.text);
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

  std::vector<std::string> dialogTexts;
  std::optional<Clock::time_point> shownAt;
  bool released = false;
};

TEST_F(GermanProgram, MenusDialogAlertsAndOutcomeAreGerman) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::vector<std::uint8_t> job = JobBytes(3000);
  const std::string path = WriteJobFile("sign.plt", job);
  StartProgram();
  RecordDialogTexts(cutter);

  // The menus, as the user opens them, and the About box.
  user.ChooseMenuItem(kAppleMenuID, kAboutItem).PressAlertButton(1);
  user.AtWait(1, [](ScriptedUser& u) { u.ClickMenuTitle(kAppleMenuID); });
  // A job sent whole.
  SendThroughMenu(kSendUSBItem, path);
  ASSERT_EQ(cutter.Bytes().size(), 3008u);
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
  const std::string sent = Outcome();
  lang_test::ExpectNoEnglish("the outcome line", {sent}, kOwnNames);
  // German quotation marks around the name.
  EXPECT_NE(sent.find("\u201esign.plt\u201c"), std::string::npos) << sent;
  // Its figures keep the one form they have in every language.
  EXPECT_NE(sent.find("(2.9 KB)"), std::string::npos) << sent;
  EXPECT_EQ(sent.find(','), sent.find(", um ")) << "a decimal comma in " << sent;

  // A job the cutter refuses halfway: the failure alert, and its outcome.
  cutter.ArmFault(support::UsbFault::kStall);
  EXPECT_NE(SendCommand(false, path), noErr);
  EXPECT_NE(Outcome(), sent);
  lang_test::ExpectNoEnglish("the outcome line of a failure", {Outcome()}, kOwnNames);

  // A PDF chosen by mistake: the alert that asks, answered with its default
  // (not sent), and the outcome line that says why nothing went.
  cutter.ArmFault(support::UsbFault::kNone);
  const size_t before = cutter.Bytes().size();
  const std::string pdf = WriteJobFile("design.pdf", {'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'});
  user.PressAlertButton(1);
  SendCommand(false, pdf);
  EXPECT_EQ(cutter.Bytes().size(), before) << "nothing of the PDF is sent";
  const std::string keptBack = Outcome();
  lang_test::ExpectNoEnglish("the outcome line of a PDF kept back", {keptBack}, kOwnNames);
  EXPECT_NE(keptBack.find("ein PDF-Dokument"), std::string::npos) << keptBack;

  std::vector<std::string> alertTexts;
  ASSERT_GE(user.alertsShown().size(), 2u) << "the About box and the failure alert";
  for (const AlertModel& alert : user.alertsShown()) {
    alertTexts.push_back(alert.title);
    alertTexts.insert(alertTexts.end(), alert.lines.begin(), alert.lines.end());
    alertTexts.insert(alertTexts.end(), alert.buttons.begin(), alert.buttons.end());
  }
  lang_test::ExpectNoEnglish("the alerts", alertTexts, kOwnNames);
}

}  // namespace
}  // namespace plotfeed::testing
