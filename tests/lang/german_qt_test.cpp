// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in a German session on the Qt screen (offscreen),
// against an emulated cutter: what its widgets show (the menu bar and every
// menu, the progress dialog with the drawing's size, the About box, the
// question before a PDF, the failure alert, the History window, the main
// window's lines) holds no English text.
#include "Events.h"
#include "SimpleApp.h"
#include "emulated_usb.h"
#include "german_locale.h"
#include "german_texts.h"
#include "qt_screen.h"
#include "running_program.h"
#include "toolbox/toolbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "chooser_answer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kOwnNames = {"sign", "plt", "design", "pdf", "Roland", "Test", "Cutter"};

// The size the reader finds in the job, in every language.
constexpr char kJobSize[] = "12.5 \u00d7 3 mm";

// An HP-GL job of 12.5 × 3 mm and about 2.9 KB.
std::string WriteJob() {
  std::string job = "IN;PU0,0;";
  while (job.size() < 2980) job += "PD500,0,500,120,0,120,0,0;";
  job += "PU;";
  const std::string path = std::string(std::getenv("TMPDIR")) + "/sign.plt";
  std::ofstream(path, std::ios::binary) << job;
  return path;
}

std::string WritePdf() {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/design.pdf";
  std::ofstream(path, std::ios::binary) << "%PDF-1.7\n";
  return path;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// An item's text as the user reads it: without the key equivalent's column
// (Qt's own words, "Strg+S") and without mnemonic marks.
std::string ShownText(const QAction& action) {
  QString text = action.text().section(u'\t', 0, 0);
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  return text.toStdString();
}

void AddMenu(const QMenu& menu, std::vector<std::string>& texts) {
  texts.push_back(ShownText(*menu.menuAction()));
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    texts.push_back(ShownText(*action));
    if (action->menu() != nullptr) AddMenu(*action->menu(), texts);
  }
}

// The texts of every visible window but the main window and the file
// chooser: labels, buttons, titles.
void AddWindows(const QWidget& main, std::vector<std::string>& texts) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == &main || !window->isVisible() || qobject_cast<QFileDialog*>(window) != nullptr ||
        qobject_cast<QMenu*>(window) != nullptr)
      continue;
    texts.push_back(window->windowTitle().toStdString());
    for (QLabel* label : window->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (!button->text().isEmpty()) texts.push_back(button->text().remove(u'&').toStdString());
    for (QListWidget* list : window->findChildren<QListWidget*>())
      for (int row = 0; row < list->count(); ++row) texts.push_back(list->item(row)->text().toStdString());
  }
}

// Answers the chooser with `path`; closes an alert with its first button
// and the History window with its last (Close). True when it did any.
bool AnswerModal(const std::string& path) {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* chooser = qobject_cast<QFileDialog*>(modal); chooser != nullptr && chooser->isVisible()) {
    // The chooser opens at the last job's file, selected once its folder is
    // read: the name is typed again until the chooser holds it, and accepted
    // at once then, with nothing run in between.
    const QString wanted = QString::fromStdString(path);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList chosen = chooser->selectedFiles();
    if (chosen.isEmpty() || chosen.front() != wanted || (name != nullptr && name->text() != wanted)) {
      support::TypeIntoChooser(*chooser, path);
      return true;
    }
    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    return true;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
    if (!box->buttons().isEmpty()) QMetaObject::invokeMethod(box->buttons().front(), "click", Qt::QueuedConnection);
    return true;
  }
  if (modal != nullptr && modal->isVisible() && modal->findChild<QListWidget*>() != nullptr) {
    const auto buttons = modal->findChildren<QPushButton*>();
    if (!buttons.isEmpty()) QMetaObject::invokeMethod(buttons.back(), "click", Qt::QueuedConnection);
    return true;
  }
  return false;
}

TEST(GermanOnQt, MenusDialogAlertsAndOutcomeAreGerman) {
  support::EnterGermanLocale();
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de", 1);
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string job = WriteJob();
  plotfeed::testing::RunningProgram program;
  SimpleApp& app = program.app();
  EventRecord event;
  while (WaitNextEvent(highLevelEventMask, &event, 1, nullptr)) {
  }
  auto& screen = static_cast<platform::screen::qt::QtScreen&>(platform::toolbox::TheScreen());
  QWidget& main = screen.main_window();

  std::vector<std::string> menus;
  for (QAction* title : screen.main_window().bar().actions())
    if (title->menu() != nullptr) AddMenu(*title->menu(), menus);
  ASSERT_FALSE(menus.empty());

  // Each modal's and the dialog's texts, read as they are up.
  std::vector<std::string> windows;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    AddWindows(main, windows);
    AnswerModal(job);
  });
  watch.start(20);
  app.DoMenuCommand((long(kAppleMenuID) << 16) | kAboutItem);
  cutter.SetLatency(std::chrono::milliseconds(20));  // the dialog stays up for a few turns
  app.DoSendCommand(false);
  const std::string sent = screen.main_window().status().text().toStdString();
  cutter.SetLatency(std::chrono::microseconds(0));
  cutter.ArmFault(support::UsbFault::kStall);
  app.DoSendCommand(false);
  const std::string failed = screen.main_window().status().text().toStdString();
  cutter.ArmFault(support::UsbFault::kNone);
  // A PDF chosen by mistake: the question, answered with its default.
  const size_t before = cutter.Bytes().size();
  QObject::disconnect(&watch, nullptr, nullptr, nullptr);
  const std::string pdf = WritePdf();
  QObject::connect(&watch, &QTimer::timeout, [&] {
    AddWindows(main, windows);
    AnswerModal(pdf);
  });
  app.DoSendCommand(false);
  const std::string keptBack = screen.main_window().status().text().toStdString();
  app.DoMenuCommand((long(kAppleMenuID) << 16) | kHistoryItem);
  watch.stop();
  EXPECT_GE(cutter.Bytes().size(), 3008u);
  EXPECT_EQ(cutter.Bytes().size(), before) << "nothing of the PDF is sent";

  lang_test::ExpectNoEnglish("the menus", menus, kOwnNames);
  lang_test::ExpectNoEnglish("the dialog, the alerts and the History window", windows, kOwnNames);
  // Each was seen, in its German words: the progress dialog by the drawing's
  // size under it.
  for (const char* shown : {"The file could not be sent.", "Send Anyway"})
    EXPECT_TRUE(Holds(windows, lang_test::GermanOf("Resources", shown)))
        << "no alert showed the German of \"" << shown << "\"";
  EXPECT_TRUE(Holds(windows, lang_test::GermanOf("History", "Close"))) << "the History window was not seen";
  EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](const std::string& text) {
    return text.find("Gesendet: \u201esign.plt\u201c (2.9 KB) an ") != std::string::npos;
  })) << "the History window lists no job sent";
  EXPECT_TRUE(Holds(windows, kJobSize)) << "the progress dialog shows no size " << kJobSize;
  lang_test::ExpectNoEnglish("the main window after a job", {sent}, kOwnNames);
  EXPECT_NE(sent.find(kJobSize), std::string::npos) << sent;
  lang_test::ExpectNoEnglish("the main window after a failure", {failed}, kOwnNames);
  lang_test::ExpectNoEnglish("the main window after a PDF kept back", {keptBack}, kOwnNames);
}

}  // namespace
