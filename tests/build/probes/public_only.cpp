// SPDX-License-Identifier: GPL-3.0-or-later
// The control: a program file on the public headers alone builds.
#include "Dialogs.h"
#include "IOKitLib.h"
#include "MacMemory.h"

int main() { return 0; }
