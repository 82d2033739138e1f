// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts from resources, run by the screen, and the texts of ParamText.
#include "Dialogs.h"
#include "toolbox/resources.h"
#include "toolbox/toolbox.h"
#include "toolbox/windows.h"

#include <array>

namespace {

std::array<std::string, 4> gParams;

DialogItemIndex RunAlert(SInt16 alertID, const platform::screen::AlertKind* kind) {
  const auto* resource = platform::resources::Current().FindAlert(alertID);
  if (!resource) return -1;
  // The resource's record, with the texts of ParamText put in.
  platform::screen::AlertModel model = *resource;
  model.title = platform::toolbox::SubstituteParams(model.title);
  for (auto& line : model.lines) line = platform::toolbox::SubstituteParams(line);
  for (auto& button : model.buttons) button = platform::toolbox::SubstituteParams(button);
  if (model.buttons.empty()) model.buttons.push_back("OK");  // an alert the user cannot leave would hang
  model.kind = kind ? *kind : resource->kind;
  platform::toolbox::RedrawInvalidItems();
  const short pressed = platform::toolbox::TheScreen().RunAlert(model);
  // A screen that answers outside the buttons is taken to mean the default.
  if (pressed < 1 || size_t(pressed) > model.buttons.size()) return 1;
  return pressed;
}

}  // namespace

namespace platform::toolbox {

std::string SubstituteParams(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += gParams[size_t(text[i + 1] - '0')];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace platform::toolbox

void ParamText(ConstStr255Param param0, ConstStr255Param param1, ConstStr255Param param2, ConstStr255Param param3) {
  const ConstStr255Param params[] = {param0, param1, param2, param3};
  for (size_t i = 0; i < 4; ++i) {
    if (params[i]) gParams[i] = platform::toolbox::FromPascal(params[i]);
  }
}

DialogItemIndex Alert(SInt16 alertID, ModalFilterUPP) { return RunAlert(alertID, nullptr); }

DialogItemIndex NoteAlert(SInt16 alertID, ModalFilterUPP) {
  const auto kind = platform::screen::AlertKind::kNote;
  return RunAlert(alertID, &kind);
}

DialogItemIndex CautionAlert(SInt16 alertID, ModalFilterUPP) {
  const auto kind = platform::screen::AlertKind::kCaution;
  return RunAlert(alertID, &kind);
}

DialogItemIndex StopAlert(SInt16 alertID, ModalFilterUPP) {
  const auto kind = platform::screen::AlertKind::kStop;
  return RunAlert(alertID, &kind);
}
