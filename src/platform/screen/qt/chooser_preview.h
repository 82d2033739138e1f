// SPDX-License-Identifier: GPL-3.0-or-later
// The file chooser's preview: the drawing and the line the program gives
// for the selected file, beside Qt's own file list.
#pragma once

#include "../../private_header.h"

#include "screen/screen.h"

#include <functional>
#include <string>

class QFileDialog;

namespace platform::screen::qt {

// Adds the preview to `dialog` (Qt's own, not a native one), asking
// `preview` at every change of the selection of a file; nothing shows for a
// folder or while nothing is selected.
void AddPreview(QFileDialog& dialog, std::function<ChooserPreview(const std::string& path)> preview);

}  // namespace platform::screen::qt
