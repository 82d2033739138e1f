// SPDX-License-Identifier: GPL-3.0-or-later
#include "Formats.h"
#include <gtest/gtest.h>
