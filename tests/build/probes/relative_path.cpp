// SPDX-License-Identifier: GPL-3.0-or-later
// A program file that reaches the screen seam by a path relative to itself.
#include "../../../src/platform/screen/screen.h"
