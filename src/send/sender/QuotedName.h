// SPDX-License-Identifier: GPL-3.0-or-later
// A name in the quotation marks of the user's language.
#pragma once

#include <string>

namespace sender {

// "“name”", with the language's quotation marks; `name` as it is given.
std::string Quoted(const std::string& name);

}  // namespace sender
