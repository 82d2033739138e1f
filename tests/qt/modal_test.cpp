// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts and the open-file dialog run nested and answer what the user did.
#include "screen_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <fstream>

namespace plotfeed_test {
namespace {

using platform::screen::AlertKind;
using platform::screen::AlertModel;
using platform::screen::ChooserOptions;

// Runs alerts and the file chooser, which block until answered, and checks what they return. Each
// test first registers the user's part with WhenNested and then makes the blocking call; the
// registered part finds the open dialog as the active modal widget and operates it. The two
// finders are therefore of use only while such a dialog is up.
QMessageBox& OpenAlert() { return *qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

AlertModel TwoButtonAlert() {
  // The first line becomes the main text and the second the informative text. Buttons are answered
  // by position from 1, so Send is 1 and Cancel is 2.
  return AlertModel{"Plotfeed", {"Send the job?", "It has 12 bytes."}, {"Send", "Cancel"}};
}

TEST_F(ScreenTest, AlertShowsTheModelAndAnswersTheButton) {
  WhenNested([] {
    QMessageBox& box = OpenAlert();
    EXPECT_EQ(box.text(), QStringLiteral("Send the job?"));
    EXPECT_EQ(box.informativeText(), QStringLiteral("It has 12 bytes."));
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    for (QAbstractButton* button : box.buttons()) {
      // The button is looked up by its text, so the test does not depend on the order in which the
      // box lists its buttons.
      if (button->text() == QStringLiteral("Cancel")) {
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&box, button->rect().center()));
      }
    }
  });
  EXPECT_EQ(screen_->RunAlert(TwoButtonAlert()), 2);
}

TEST_F(ScreenTest, AlertKeys) {
  WhenNested([] { QTest::keyClick(OpenAlert().windowHandle(), Qt::Key_Return); });
  EXPECT_EQ(screen_->RunAlert(TwoButtonAlert()), 1);
  // Escape answers with Cancel, while Return above took the first button.
  WhenNested([] { QTest::keyClick(OpenAlert().windowHandle(), Qt::Key_Escape); });
  EXPECT_EQ(screen_->RunAlert(TwoButtonAlert()), 2);
  // An alert's keys are its own, not the program's.
  EXPECT_TRUE(sink_.OfKind(keyDown).empty());
}

TEST_F(ScreenTest, StopAlertWithoutButtonsStillHasOne) {
  WhenNested([] {
    EXPECT_EQ(OpenAlert().icon(), QMessageBox::Critical);
    QTest::keyClick(OpenAlert().windowHandle(), Qt::Key_Escape);
  });
  // With an empty button list the alert still has to be dismissable, and Escape then answers 1.
  EXPECT_EQ(screen_->RunAlert(AlertModel{"Plotfeed", {"Stopped."}, {}, AlertKind::kStop}), 1);
}

QFileDialog& OpenChooser() { return *qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

TEST_F(ScreenTest, ChooserGivesTheChosenFile) {
  const std::string path = std::string(std::getenv("TMPDIR")) + "/job file.plt";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // dialog, which takes only existing files, looks for it.
  std::ofstream(path) << "IN;PU0,0;";
  WhenNested([path] {
    QFileDialog& dialog = OpenChooser();
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    dialog.selectFile(QString::fromStdString(path));
    // accept is protected in QFileDialog but public in QDialog, hence the cast; the call still
    // runs the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(screen_->ChooseFile(ChooserOptions{"Choose a job"}), path);
}

TEST_F(ScreenTest, ChooserCancelledGivesNothing) {
  WhenNested([] { QTest::keyClick(OpenChooser().windowHandle(), Qt::Key_Escape); });
  EXPECT_EQ(screen_->ChooseFile(ChooserOptions{"Choose a job"}), std::nullopt);
}

}  // namespace
}  // namespace plotfeed_test
