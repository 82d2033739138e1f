// SPDX-License-Identifier: GPL-3.0-or-later
// A program file that names a private header from the platform's root.
#include "toolbox/toolbox.h"
