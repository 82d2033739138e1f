// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuotedName.h"

#include "FilledText.h"
#include "LocalizedText.h"

namespace sender {

std::string Quoted(const std::string& name) {
  return FilledText(LocalizedText("Sender", "\xE2\x80\x9C%s\xE2\x80\x9D"), {name});
}

}  // namespace sender
