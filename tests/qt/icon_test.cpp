// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows carry its icon, drawn from the SVG compiled into the
// binary (a missing SVG plugin or resource leaves them with none).
#include "screen_fixture.h"

#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

namespace plotfeed_test {
namespace {

// Whether `icon` draws anything at `size` pixels: a null pixmap, or one that
// is fully transparent, is no icon to a user.
bool DrawsSomething(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

class IconTest : public ScreenTest {};

TEST_F(IconTest, CompiledInIconDraws) {
  for (int size : {16, 48, 128}) {
    EXPECT_TRUE(DrawsSomething(QIcon(QString::fromLatin1(platform::screen::qt::kIconResource)), size))
        << "at " << size << " pixels";
  }
}

TEST_F(IconTest, MainWindowCarriesTheProgramIcon) {
  EXPECT_TRUE(DrawsSomething(QApplication::windowIcon(), 48));
  EXPECT_TRUE(DrawsSomething(screen_->main_window().windowIcon(), 48));
}

}  // namespace
}  // namespace plotfeed_test
