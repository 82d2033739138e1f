// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>

#include <unistd.h>

#include <atomic>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform::screen::qt {
namespace {

std::vector<std::string> CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  std::string word;
  for (char c : all) {
    if (c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.empty()) words.emplace_back(PLOTFEED_COMMAND_NAME);
  return words;
}

QtMessageHandler qt_handler = nullptr;
bool started = false;

// What Qt says just before it ends the process because the connection to
// the display is gone (the X server or the compositor went away).
bool SaysTheDisplayIsGone(const QString& message) {
  return message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection"));
}

// The display is gone and Qt is about to end the process, from whichever
// thread found out (the X11 plugin calls exit(1) on the main thread; the
// Wayland plugin _exit(1), from its event thread and the main thread alike).
// The process ends here instead, on the main thread, through quick_exit:
// the program's quick-exit handlers hand back a port or cutter that a job
// holds, and nothing else is torn down under Qt's running threads (exit's
// destructors crashed there on Wayland). Another thread waits for that end.
[[noreturn]] void EndForTheLostDisplay() {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  const bool mainThread =
      QCoreApplication::instance() == nullptr || QThread::currentThread() == QCoreApplication::instance()->thread();
  if (mainThread && !ending.test_and_set()) std::quick_exit(1);
  for (;;) pause();
}

// Nothing under the program prints: once Qt has started, its chatter
// (offscreen's "does not support raise()" and the like) is dropped. While it
// starts, and whenever something is serious, the terminal hears why.
void KeepSeriousMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool displayGone = SaysTheDisplayIsGone(message);
  if (!started || displayGone || type == QtCriticalMsg || type == QtFatalMsg) {
    if (qt_handler) qt_handler(type, context, message);
  }
  if (displayGone) EndForTheLostDisplay();
}

}  // namespace

Application::Application() : words_(CommandLine()) {
  for (auto& word : words_) argv_.push_back(word.data());
  argc_ = int(argv_.size());
  argv_.push_back(nullptr);
  if (!qt_handler) qt_handler = qInstallMessageHandler(KeepSeriousMessages);
  if (!QApplication::instance()) {
    started = false;
    app_ = std::make_unique<QApplication>(argc_, argv_.data());
  }
  started = true;
  QApplication::setApplicationName(QStringLiteral(PLOTFEED_DISPLAY_NAME));
  QApplication::setApplicationDisplayName(QStringLiteral(PLOTFEED_DISPLAY_NAME));
  QApplication::setDesktopFileName(QStringLiteral(PLOTFEED_COMMAND_NAME));
  // Every window carries the program's icon: the icon theme's when it has
  // one (the installed one, or a theme's own), else the one compiled in. An
  // SVG icon needs Qt's SVG plugins (libqt6svg6).
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral(PLOTFEED_COMMAND_NAME), QIcon(QString::fromLatin1(kIconResource))));
  // The program quits through its quit event, never because a window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's translations come from qt6-translations-l10n; without them, or for a
  // language they lack, Qt's texts stay English. The program's own texts are
  // English either way.
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator.get()))
    qt_texts_ = std::move(translator);
}

Application::~Application() = default;

std::vector<std::string> Application::Files() const {
  std::vector<std::string> files;
  if (!app_) return files;
  // QApplication removed the options it understood from argv; other
  // options are not files either.
  for (int i = 1; i < argc_; ++i) {
    if (argv_[i][0] == '-') continue;
    files.push_back(QFile::encodeName(QFileInfo(QFile::decodeName(argv_[i])).absoluteFilePath()).toStdString());
  }
  return files;
}

}  // namespace platform::screen::qt
