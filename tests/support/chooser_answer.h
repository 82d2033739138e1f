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

#include <string>

namespace support {

inline void TypeIntoChooser(QFileDialog& chooser, const std::string& path) {
  if (auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    name->setText(QString::fromStdString(path));
  else
    chooser.selectFile(QString::fromStdString(path));
  // accept() is protected in QFileDialog; its slot is what the Open button
  // calls. Queued: the chooser's own loop takes it.
  QMetaObject::invokeMethod(&chooser, "accept", Qt::QueuedConnection);
}

}  // namespace support
