// SPDX-License-Identifier: GPL-3.0-or-later
// Answering the window program's Qt file chooser as a person does: the
// path typed into its name field, then Open. selectFile() alone is ignored
// while the chooser's file list still loads. Include it after the device
// emulation's headers: Qt's `signals` macro breaks GLib's.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <string>

namespace support {

// Types `path` into the name field (selects it in a chooser without one).
inline void TypeIntoChooser(QFileDialog& chooser, const std::string& path) {
  if (auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    name->setText(QString::fromStdString(path));
  else
    chooser.selectFile(QString::fromStdString(path));
}

// Types `path` and presses Open, once the chooser holds it: the chooser
// opens at the last job's file and selects it when its folder is read, which
// can come after the name was typed. Until then it types the name again and
// answers false (call it again on a later turn); then Open is pressed at
// once, with nothing run in between. accept() is protected in QFileDialog:
// its slot is what the Open button calls.
inline bool TypeAndOpen(QFileDialog& chooser, const std::string& path) {
  const QString wanted = QString::fromStdString(path);
  auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty() || chosen.front() != wanted || (name != nullptr && name->text() != wanted)) {
    TypeIntoChooser(chooser, path);
    return false;
  }
  QMetaObject::invokeMethod(&chooser, "accept", Qt::DirectConnection);
  return true;
}

}  // namespace support
