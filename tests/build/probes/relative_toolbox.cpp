// SPDX-License-Identifier: GPL-3.0-or-later
// A binary's own file (like the program's main) that reaches the Toolbox's
// insides by a relative path.
#include "../../../src/platform/toolbox/toolbox.h"

int main() { return 0; }
