// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input, output and error open before anything else is: a program
// started with one of them closed would otherwise get its device or its job
// file on that number, and read its job from the port or write its messages
// to the cutter.
#pragma once

namespace send {

struct MissingDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed, and
// says which were.
MissingDescriptors OpenStandardDescriptors();

}  // namespace send
