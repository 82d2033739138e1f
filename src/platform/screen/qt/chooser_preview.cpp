// SPDX-License-Identifier: GPL-3.0-or-later
#include "chooser_preview.h"

#include "drawing_item.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace platform::screen::qt {

namespace {
constexpr int kPreviewSide = 180;  // pixels of the drawing's square
}  // namespace

void AddPreview(QFileDialog& dialog, std::function<ChooserPreview(const std::string& path)> preview) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return;
  auto* panel = new QWidget(&dialog);
  panel->setObjectName(QStringLiteral("preview"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* drawing = new DrawingItem(panel);
  drawing->setFixedSize(kPreviewSide, kPreviewSide);
  auto* caption = new QLabel(panel);
  caption->setTextFormat(Qt::PlainText);
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(drawing);
  column->addWidget(caption);
  column->addStretch(1);
  // Beside the list of files, in the row that holds it.
  grid->addWidget(panel, 1, grid->columnCount(), 1, 1);

  const auto show = [drawing, caption, preview = std::move(preview)](const QString& path) {
    ChooserPreview shown;
    if (!path.isEmpty() && QFileInfo(path).isFile()) shown = preview(QFile::encodeName(path).toStdString());
    drawing->Show(shown.drawing, 0);
    caption->setText(QString::fromStdString(shown.caption));
  };
  const auto showSelected = [&dialog, show] {
    const QStringList selected = dialog.selectedFiles();
    show(selected.isEmpty() ? QString() : selected.front());
  };
  // The file the chooser opens at, selected already, shows at once; then
  // each selection, by the pointer, the keys or the program
  // (QFileDialog::selectFile), and each file the keys move to.
  showSelected();
  QObject::connect(&dialog, &QFileDialog::currentChanged, panel, show);
  for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
    if (view->selectionModel() == nullptr) continue;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, panel, showSelected);
  }
  // A name typed or put in the name field (selectFile does) before the
  // list has read its folder.
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(name, &QLineEdit::textChanged, panel, [&dialog, show](const QString& text) {
      if (text.isEmpty()) return;
      show(QFileInfo(text).isAbsolute() ? text : dialog.directory().absoluteFilePath(text));
    });
  }
}

}  // namespace platform::screen::qt
