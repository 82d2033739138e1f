// SPDX-License-Identifier: GPL-3.0-or-later
// The nested modal dialogs: alerts, the open-file dialog and the list
// window. All are Qt's own windows; their input never reaches the program's
// event queue.
#include "chooser_preview.h"
#include "plain_text.h"
#include "qt_screen.h"
#include "signal_watch.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::screen::qt {
namespace {

QMessageBox::Icon IconFor(AlertKind kind) {
  switch (kind) {
    case AlertKind::kCaution:
      return QMessageBox::Warning;
    case AlertKind::kStop:
      return QMessageBox::Critical;
    case AlertKind::kNote:
      break;
  }
  return QMessageBox::Information;
}

// The desktop's icon for an alert of `kind`, else the program's own; both
// are drawn at any size (an SVG, or an icon theme's many sizes). The
// style's own are a single 32-pixel image, blurred when enlarged.
QIcon IconOf(AlertKind kind) {
  switch (kind) {
    case AlertKind::kCaution:
      return QIcon::fromTheme(QStringLiteral("dialog-warning"), QIcon(QStringLiteral(":/plotfeed/alerts/caution.svg")));
    case AlertKind::kStop:
      return QIcon::fromTheme(QStringLiteral("dialog-error"), QIcon(QStringLiteral(":/plotfeed/alerts/stop.svg")));
    case AlertKind::kNote:
      break;
  }
  return QIcon::fromTheme(QStringLiteral("dialog-information"), QIcon(QStringLiteral(":/plotfeed/alerts/note.svg")));
}

// QMessageBox draws its icon when it is made, before it has a window, at a
// device pixel ratio of 1: on a scaled screen (QT_SCALE_FACTOR=2, a HiDPI
// desktop) that icon is enlarged and blurred. Drawn again once the box is
// shown, at its window's ratio and at the size the box gave it, into the
// box's icon label: setIconPixmap would drop the kind the box announces.
void SharpenIcon(QMessageBox& box, AlertKind kind) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  const QSize size = box.iconPixmap().deviceIndependentSize().toSize();
  if (label == nullptr || size.isEmpty()) return;
  const QPixmap pixmap = IconOf(kind).pixmap(size, box.devicePixelRatio());
  if (!pixmap.isNull()) label->setPixmap(pixmap);
}

// Qt centres a dialog on its parent's content, a title bar higher than its
// frame, and a message box sizes itself again once shown and may then reach
// past the screen's edge: centre the frame on the main window's frame, on
// the screen. Until the window manager has framed the dialog, Qt places its
// content where the frame is to go: then the frame is taken to be like the
// main window's, and the content is placed inside it. Wayland places the
// dialog itself.
void PlaceOver(QDialog& dialog, const QWidget* main) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  const QScreen* screen = dialog.screen();
  if (!screen) return;
  QRect frame = dialog.frameGeometry();
  QPoint contentOffset;  // of the content in the frame not drawn yet
  if (main && frame == dialog.geometry()) {
    const QRect mainFrame = main->frameGeometry();
    const QRect mainContent = main->geometry();
    frame.setSize(frame.size() + (mainFrame.size() - mainContent.size()));
    contentOffset = mainContent.topLeft() - mainFrame.topLeft();
  }
  if (main) frame.moveCenter(main->frameGeometry().center());
  const QRect available = screen->availableGeometry();
  QPoint target = frame.topLeft();
  target.setX(std::max(available.left(), std::min(target.x(), available.right() + 1 - frame.width())));
  target.setY(std::max(available.top(), std::min(target.y(), available.bottom() + 1 - frame.height())));
  target += contentOffset;
  if (target != dialog.frameGeometry().topLeft()) dialog.move(target);
}

// Without a window manager nobody gives the focus. Shown before exec(), the
// dialog must be made modal first: exec() does not make a shown one modal.
void ShowActive(QDialog& dialog, const QWidget* main) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  PlaceOver(dialog, main);
  dialog.activateWindow();
}

// A dialog's title bar: its title and a close button, no minimise or
// maximise (a window manager offers them unless told otherwise).
void DialogTitleBar(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

int AlertTextWidth(const QLabel& label) {
  const int wanted = label.fontMetrics().averageCharWidth() * 72;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? std::min(wanted, screen->availableGeometry().width() / 2) : wanted;
}

}  // namespace

short QtScreen::RunAlert(const AlertModel& alert) {
  QMessageBox box(IconFor(alert.kind), LiteralWindowTitle(alert.title), QString(), QMessageBox::NoButton,
                  main_window_.get());
  DialogTitleBar(box);
  // The lines name files and devices: plain text, never markup or links.
  box.setTextFormat(Qt::PlainText);
  if (!alert.lines.empty()) {
    box.setText(QString::fromStdString(alert.lines.front()));
    QStringList rest;
    for (std::size_t i = 1; i < alert.lines.size(); ++i) rest << QString::fromStdString(alert.lines[i]);
    box.setInformativeText(rest.join(u'\n'));
  }
  for (QLabel* label : box.findChildren<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    // QMessageBox keeps its text narrow (a reason wraps into five lines):
    // room for about 72 characters, within half the screen.
    if (label->pixmap().isNull() && !label->text().isEmpty()) label->setMinimumWidth(AlertTextWidth(*label));
  }
  std::vector<QPushButton*> buttons;
  const std::vector<std::string> texts = alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    buttons.push_back(
        box.addButton(LiteralMnemonicText(texts[i]), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
  }
  box.setDefaultButton(buttons.front());
  // One button answers Escape too; with more, the alert's cancel button, else
  // the last (the Toolbox's cancel place).
  const std::size_t cancel = alert.cancelButton >= 1 && std::size_t(alert.cancelButton) <= buttons.size()
                                 ? alert.cancelButton - 1
                                 : buttons.size() - 1;
  box.setEscapeButton(buttons[cancel]);
  ShowActive(box, main_window_.get());
  SharpenIcon(box, alert.kind);
  // Ended by a signal, the alert answers its cancel button, as Escape would.
  SignalWatch watch(signal_fd_, [&box] { box.done(QDialog::Rejected); });
  box.exec();
  ActivateFront();
  const auto pressed = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  return short(pressed == buttons.end() ? cancel + 1 : std::size_t(pressed - buttons.begin()) + 1);
}

std::optional<std::string> QtScreen::ChooseFile(const ChooserOptions& options) {
  // Qt's own dialog: no portal or GTK dialog that runs outside our loop.
  QFileDialog dialog(main_window_.get(), LiteralWindowTitle(options.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // One existing file of any kind; the program sends it as it is.
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!options.startFolder.empty()) dialog.setDirectory(QFile::decodeName(options.startFolder.c_str()));
  if (!options.selectedFile.empty()) dialog.selectFile(QFile::decodeName(options.selectedFile.c_str()));
  // The detail view at a size where name, size and date all show.
  dialog.setViewMode(QFileDialog::Detail);
  if (options.allowPreviews && options.preview) AddPreview(dialog, options.preview);
  dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
  ShowActive(dialog, main_window_.get());
  SignalWatch watch(signal_fd_, [&dialog] { dialog.reject(); });
  const bool accepted = dialog.exec() == QDialog::Accepted && !watch.fired();
  ActivateFront();
  if (!accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

ListAnswer QtScreen::RunList(const ListModel& list) {
  QDialog dialog(main_window_.get());
  DialogTitleBar(dialog);
  dialog.setWindowTitle(LiteralWindowTitle(list.title));
  auto* layout = new QVBoxLayout(&dialog);
  if (!list.message.empty()) {
    auto* message = new QLabel(QString::fromStdString(list.message));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(message);
  }
  // Rows name files and devices: plain text, one line each.
  auto* rows = new QListWidget;
  rows->setSelectionMode(QAbstractItemView::SingleSelection);
  rows->setTextElideMode(Qt::ElideMiddle);
  for (const std::string& row : list.rows) rows->addItem(WithoutControls(row));
  if (list.rows.empty()) {
    auto* empty = new QListWidgetItem(QString::fromStdString(list.emptyText));
    empty->setFlags(Qt::NoItemFlags);
    rows->addItem(empty);
  }
  layout->addWidget(rows);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  std::vector<QPushButton*> buttons;
  for (std::size_t i = 0; i < list.buttons.size(); ++i) {
    auto* button = new QPushButton(LiteralMnemonicText(list.buttons[i]));
    button->setAutoDefault(false);
    const int answer = int(i) + 1;
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, answer] { dialog.done(answer); });
    buttonRow->addWidget(button);
    buttons.push_back(button);
  }
  layout->addLayout(buttonRow);
  if (!buttons.empty()) {
    buttons.front()->setDefault(true);
    if (list.firstNeedsRow && buttons.size() > 1) {
      const auto follow = [rows, first = buttons.front()] { first->setEnabled(!rows->selectedItems().isEmpty()); };
      QObject::connect(rows, &QListWidget::itemSelectionChanged, &dialog, follow);
      follow();
    }
    // A double click or Return on a row is the first button.
    QObject::connect(rows, &QListWidget::itemActivated, &dialog, [&dialog, first = buttons.front()] {
      if (first->isEnabled()) dialog.done(1);
    });
  }
  if (!list.rows.empty()) rows->setCurrentRow(0);
  dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 420)));
  ShowActive(dialog, main_window_.get());
  // The arrows choose a row at once.
  rows->setFocus();
  // Escape, the window's close button and a signal: the last button.
  SignalWatch watch(signal_fd_, [&dialog] { dialog.done(0); });
  const int result = dialog.exec();
  ActivateFront();
  const short last = short(list.buttons.size());
  if (watch.fired() || result < 1 || result > last) return ListAnswer{last, 0};
  const int row = list.rows.empty() ? 0 : rows->currentRow() + 1;
  return ListAnswer{short(result), row};
}

}  // namespace platform::screen::qt
