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

// Types `path` into the name field (selects it in a chooser without one).
inline void TypeIntoChooser(QFileDialog& chooser, const std::string& path) {
  if (auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    name->setText(QString::fromStdString(path));
  else
    chooser.selectFile(QString::fromStdString(path));
}

// Types `path` and presses Open. accept() is protected in QFileDialog; its
// slot is what the Open button calls, queued for the chooser's own loop.
inline void TypeAndOpen(QFileDialog& chooser, const std::string& path) {
  TypeIntoChooser(chooser, path);
  QMetaObject::invokeMethod(&chooser, "accept", Qt::QueuedConnection);
}

}  // namespace support
