// SPDX-License-Identifier: GPL-3.0-or-later
// A German session: Qt's own texts (the file chooser's, the key names of the
// menus) in German where Qt has them, and the screen's own Quit item in the
// program's German; a test's own menus stay as the test wrote them.
#include "german_locale.h"
#include "screen_fixture.h"

#include <QFile>
#include <QLibraryInfo>

namespace plotfeed_test {
namespace {

QAction* ItemNamed(QMenu& menu, const QString& prefix) {
  for (QAction* action : menu.actions())
    if (action->text().startsWith(prefix)) return action;
  return nullptr;
}

class GermanSession : public ScreenTest {
 protected:
  void SetUp() override {
    german_ = support::EnterGermanLocale();
    ScreenTest::SetUp();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    setlocale(LC_ALL, "C");
  }
  bool german_ = false;
};

TEST_F(GermanSession, QtsOwnTextsAndTheQuitItemAreGerman) {
  if (!german_) GTEST_SKIP() << "de_DE.UTF-8 cannot be built here (localedef, locales)";
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
    GTEST_SKIP() << "Qt's German translation is not installed (qt6-translations-l10n)";
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));

  QMenu& send = *bar().actions().at(1)->menu();
  ASSERT_NE(ItemNamed(send, QStringLiteral("Via Serial")), nullptr);
  EXPECT_EQ(ItemNamed(send, QStringLiteral("Via Serial"))->text(), QStringLiteral("Via Serial\tStrg+S"));
  QMenu& first = *bar().actions().at(0)->menu();
  EXPECT_EQ(first.actions().back()->text(), QStringLiteral("Beenden\tStrg+Q"));
}

}  // namespace
}  // namespace plotfeed_test
