// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt screen in daily use by keyboard and mouse: F10, a dialog's buttons
// by Tab and Space, the progress dialog's close button, dialogs' title bars,
// a drop on the main window, the list window, and a main window that keeps
// its width.
#include "screen_fixture.h"

#include "AppleEvents.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <string>
#include <vector>

namespace plotfeed_test {
namespace {

using platform::screen::AlertKind;
using platform::screen::AlertModel;
using platform::screen::DialogItemModel;
using platform::screen::ItemKind;
using platform::screen::ListAnswer;
using platform::screen::ListModel;
using platform::screen::WindowModel;

constexpr platform::screen::WindowId kWindow = 9;

WindowModel TwoButtons() {
  WindowModel window;
  window.id = kWindow;
  window.title = "Sending";
  window.bounds = Rect{100, 120, 200, 420};
  window.variant = 5;
  window.items.push_back(DialogItemModel{ItemKind::kButton, Rect{60, 220, 80, 290}, "Cancel"});
  window.items.push_back(DialogItemModel{ItemKind::kButton, Rect{60, 120, 80, 190}, "Other"});
  window.items.push_back(DialogItemModel{ItemKind::kStaticText, Rect{10, 10, 50, 290}, "0 bytes of 10 bytes"});
  return window;
}

TEST_F(ScreenTest, F10OpensTheFirstMenuAsAPressOnItsTitle) {
  QTest::keyClick(&main_window(), Qt::Key_F10);
  Pump();
  const auto downs = sink_.OfKind(mouseDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_TRUE(screen_->InMenuBar(downs[0].where));
  EXPECT_EQ(downs[0].where.h, TitleGlobal(0).h);
  EXPECT_TRUE(sink_.OfKind(keyDown).empty()) << "F10 also reached the program as a key";
}

class DialogKeysTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screen_->ShowWindow(TwoButtons());
    dialog_ = screen_->window(kWindow);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    sink_.events.clear();
    sink_.moves.clear();
  }
  QPushButton* Button(const char* text) {
    for (QPushButton* button : dialog_->findChildren<QPushButton*>())
      if (button->text() == QLatin1String(text)) return button;
    return nullptr;
  }
  platform::screen::qt::ProgramWindow* dialog_ = nullptr;
};

// The first button has the focus, shown; Tab moves it, Space presses the
// one that has it: a mouseDown at that button, as a click gives.
TEST_F(DialogKeysTest, TabMovesTheFocusAndSpacePressesTheButton) {
  QPushButton* cancel = Button("Cancel");
  QPushButton* other = Button("Other");
  ASSERT_TRUE(cancel && other);
  EXPECT_TRUE(cancel->hasFocus());
  EXPECT_TRUE(dialog_->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus frame is not drawn";

  QTest::keyClick(dialog_->windowHandle(), Qt::Key_Tab);
  Pump();
  EXPECT_TRUE(other->hasFocus());
  QTest::keyClick(dialog_->windowHandle(), Qt::Key_Space);
  Pump();
  const auto downs = sink_.OfKind(mouseDown);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_FALSE(sink_.moves.empty());
  const Rect bounds = sink_.moves.back().bounds;
  EXPECT_EQ(downs[0].where.h, bounds.left + other->geometry().center().x());
  EXPECT_TRUE(sink_.OfKind(keyDown).empty()) << "Tab or Space also reached the program as a key";
}

// The title bar's close button is the dialog's cancel: Escape for the
// program, and the window stays until the program disposes it.
TEST_F(DialogKeysTest, TheCloseButtonIsCancel) {
  EXPECT_TRUE(dialog_->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog_->close());
  Pump();
  const auto keys = sink_.OfKind(keyDown);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ((keys[0].message & keyCodeMask) >> 8, UInt32(kEscapeKeyCode));
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(ScreenTest, AlertsHaveNoMinimiseOrMaximiseButton) {
  Qt::WindowFlags flags;
  WhenNested([&] {
    QWidget* box = QApplication::activeModalWidget();
    flags = box->windowFlags();
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  screen_->RunAlert(AlertModel{"About Plotfeed", {"Plotfeed"}, {"OK"}, AlertKind::kNote});
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

// What is dropped reaches the program as the drop's Apple event: local
// files by their paths, anything else as no file.
TEST_F(ScreenTest, ADropOnTheMainWindowIsTheProgramsEvent) {
  struct Case {
    const char* what;
    QList<QUrl> urls;
    QString text;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"OneFile", {QUrl::fromLocalFile(QStringLiteral("/jobs/sign one.plt"))}, {}, {"/jobs/sign one.plt"}},
      {"TwoFiles",
       {QUrl::fromLocalFile(QStringLiteral("/jobs/a.plt")), QUrl::fromLocalFile(QStringLiteral("/jobs/b.plt"))},
       {},
       {"/jobs/a.plt", "/jobs/b.plt"}},
      {"WebAddress", {QUrl(QStringLiteral("https://example.org/a.plt"))}, {}, {}},
      {"Text", {}, QStringLiteral("some text"), {}},
  };
  QWidget& window = screen_->main_window();
  for (const Case& c : cases) {
    sink_.apple_events.clear();
    QMimeData data;
    if (!c.urls.isEmpty()) data.setUrls(c.urls);
    if (!c.text.isEmpty()) data.setText(c.text);
    const QPointF at(window.width() / 2.0, window.height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted()) << c.what;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    ASSERT_EQ(sink_.apple_events.size(), 1u) << c.what;
    EXPECT_EQ(sink_.apple_events[0].id, FourCharCode(kAEDropDocuments)) << c.what;
    EXPECT_EQ(sink_.apple_events[0].files, c.files) << c.what;
  }
}

ListModel Jobs() {
  ListModel list;
  list.title = "History";
  list.message = "The last jobs.";
  list.rows = {"09:31  Sent <b>a.plt</b>", "09:30  Sent b.plt"};
  list.emptyText = "No job has been sent yet.";
  list.buttons = {"Send Again", "Close"};
  return list;
}

// Rows as plain text, the newest chosen at first; arrows choose another,
// Return presses the first button for it; Escape is the last button.
TEST_F(ScreenTest, TheListWindowChoosesARowByKeyboard) {
  std::vector<QString> texts;
  bool dimmed = true;
  bool focused = false;
  WhenNested([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* rows = dialog->findChild<QListWidget*>();
    for (int i = 0; i < rows->count(); ++i) texts.push_back(rows->item(i)->text());
    dimmed = !dialog->findChildren<QPushButton*>().front()->isEnabled();
    focused = dialog->focusWidget() == rows;
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Return);
  });
  const ListAnswer answer = screen_->RunList(Jobs());
  EXPECT_EQ(texts,
            (std::vector<QString>{QStringLiteral("09:31  Sent <b>a.plt</b>"), QStringLiteral("09:30  Sent b.plt")}));
  EXPECT_FALSE(dimmed);
  EXPECT_TRUE(focused) << "the arrows do not reach the list";
  EXPECT_EQ(answer.button, 1);
  EXPECT_EQ(answer.row, 2);

  WhenNested([&] { QTest::keyClick(QApplication::activeModalWidget()->windowHandle(), Qt::Key_Escape); });
  const ListAnswer closed = screen_->RunList(Jobs());
  EXPECT_EQ(closed.button, 2);
  EXPECT_EQ(closed.row, 0);
}

TEST_F(ScreenTest, AnEmptyListShowsItsLineAndCannotSendAgain) {
  ListModel list = Jobs();
  list.rows.clear();
  QString shown;
  bool enabled = true;
  WhenNested([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    shown = dialog->findChild<QListWidget*>()->item(0)->text();
    enabled = dialog->findChildren<QPushButton*>().front()->isEnabled();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  });
  EXPECT_EQ(screen_->RunList(list).button, 2);
  EXPECT_EQ(shown, QStringLiteral("No job has been sent yet."));
  EXPECT_FALSE(enabled);
}

// The first text sets the width; a longer line later wraps, and the window
// grows in height only.
TEST_F(ScreenTest, TheMainWindowKeepsItsWidthAndWrapsALongLine) {
  auto& window = screen_->main_window();
  screen_->ShowStatus("Serial port: ttyUSB0\nUSB cutter: Roland-GS-24");
  const int width = window.width();
  const int height = window.height();
  screen_->ShowStatus(
      "Serial port: ttyUSB0\nUSB cutter: Roland-GS-24\n\nSent \u201cshop front sign with a long name.plt\u201d (41.2 "
      "KB) to USB cutter Roland-GS-24 in 12 s, at 14:03. The cutter holds the start of this job: clear its buffer "
      "before the next job.");
  QApplication::processEvents();
  EXPECT_EQ(window.width(), width);
  EXPECT_GT(window.height(), height);
  EXPECT_GE(window.status().height(), window.status().heightForWidth(window.status().width()));
}

}  // namespace
}  // namespace plotfeed_test
