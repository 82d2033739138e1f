// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts wide enough for a reason in one or two lines, and a file chooser
// that opens in the folder it is given, at a size that shows its columns.
#include "screen_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace plotfeed_test {
namespace {

using platform::screen::AlertKind;
using platform::screen::AlertModel;
using platform::screen::ChooserOptions;

// Measures the text wrapped at the label's present width and rounds the height up to whole lines.
// With a spacing of 16, a height of 32 gives (32 + 15) / 16 = 2 and a height of 33 gives 3.
int LinesOf(const QLabel& label) {
  const QRect needed =
      label.fontMetrics().boundingRect(QRect(0, 0, label.width(), 10000), Qt::TextWordWrap, label.text());
  return (needed.height() + label.fontMetrics().lineSpacing() - 1) / label.fontMetrics().lineSpacing();
}

TEST_F(ScreenTest, AnAlertsReasonReadsInOneOrTwoLines) {
  const std::string reason =
      "USB cutter Roland-Test Cutter: the device is in use by another program. Close the other program, then send "
      "the file again.";
  // Stays 0 if no label carries the reason, so the lower bound below also catches a text that was
  // never shown.
  int lines = 0;
  // The callback is handed over before RunAlert, which does not return until the alert is
  // answered. The label is measured inside it, while the box is on screen and laid out.
  WhenNested([&] {
    auto& box = *qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    for (QLabel* label : box.findChildren<QLabel*>()) {
      if (label->text() == QString::fromStdString(reason)) lines = LinesOf(*label);
    }
    // Answers the alert; without a key press RunAlert would go on waiting.
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
  });
  screen_->RunAlert(AlertModel{"Plotfeed", {"The file could not be sent.", reason}, {"OK"}, AlertKind::kStop});
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 2);
}

TEST_F(ScreenTest, TheChooserOpensInItsFolderWithItsColumnsShowing) {
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/jobs";
  std::filesystem::create_directories(folder);
  QString shownFolder;
  // Starts as List so that Detail can come from nowhere but the dialog itself.
  QFileDialog::ViewMode mode = QFileDialog::List;
  QSize size;
  WhenNested([&] {
    auto& dialog = *qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The values are copied out here because the dialog is open during the callback, while the
    // expectations run after ChooseFile has returned.
    shownFolder = dialog.directory().absolutePath();
    mode = dialog.viewMode();
    size = dialog.size();
    // Closes the chooser as cancelled, which ChooseFile reports as nullopt.
    dialog.reject();
  });
  ChooserOptions options;
  options.title = "Send";
  options.startFolder = folder;
  EXPECT_EQ(screen_->ChooseFile(options), std::nullopt);
  EXPECT_EQ(shownFolder, QString::fromStdString(folder));
  EXPECT_EQ(mode, QFileDialog::Detail);
  EXPECT_GE(size.width(), 760);
  EXPECT_GE(size.height(), 460);
}

}  // namespace
}  // namespace plotfeed_test
