// SPDX-License-Identifier: GPL-3.0-or-later
// What the programs that take the documentation's pictures share: the
// start (arguments, umockdev, the emulated cutter, a watchdog), the job they
// send, answering the file chooser as a person would, and the picture
// itself. Each runs under Xvfb and umockdev's preload library from its
// tools/screenshots-*.sh.
#pragma once

#include "emulated_usb.h"

#include <QString>

#include <chrono>
#include <string>

class QTimer;
class QWidget;
class SimpleApp;

namespace support {

// False, with the reason on standard error, unless there are `pictures`
// file names after the program's name and the process runs under umockdev;
// `names` is the usage's list of them. The program then exits with 2.
bool PicturesCanStart(int argc, char** argv, int pictures, const char* names);

// The cutter of the pictures: a Roland with a name a shop would recognise.
UsbDeviceModel VinylCutter();

// False, with the reason, unless the program found the emulated cutter and
// chose it at start-up.
bool ChoseTheCutter(const SimpleApp& app, const char* self);

// Ends the process with 1 once `limit` has passed: whatever goes wrong, the
// script that runs the program must not wait forever.
void StartWatchdog(QTimer& watchdog, std::chrono::seconds limit, const char* self);

// A plausible cutter job: HP-GL strokes, about 24 KB, as sign-vinyl.plt in
// a new folder under /tmp; empty when it could not be written.
std::string WriteSignVinylJob();

// The visible top-level window titled `title` that is not the chooser.
QWidget* ShownWindow(const QString& title);

// Answers the file chooser with `path` once it has been on the screen for a
// moment (its file list fills in behind it), again a second later should
// the first answer have come too early. True while the chooser is up.
bool AnswerChooser(const std::string& path);

// Saves the part of the desktop that shows the main window and `front`.
bool SavePicture(QWidget& front, const char* file);

}  // namespace support
