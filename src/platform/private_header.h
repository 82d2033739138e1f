// SPDX-License-Identifier: GPL-3.0-or-later
// Included by every header of the platform's own (toolbox/, corefoundation/,
// iokit/, screen/). The program is written against include/ alone; a program
// file that reaches one of these headers by any path, a relative one
// included, stops here instead of building against the platform's insides.
// PLOTFEED_PLATFORM_PRIVATE is defined for the platform's own code and for
// what links plotfeed_platform_internal: the screens, the resources, the
// tests and the benchmarks.
#pragma once

#ifndef PLOTFEED_PLATFORM_PRIVATE
#error "a header private to the platform layer: program code includes only the headers of src/platform/include"
#endif
