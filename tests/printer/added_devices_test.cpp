// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddedDevices.h"
#include <gtest/gtest.h>
