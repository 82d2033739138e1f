# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its own packages with (dpkg-buildflags with
# hardening=+all): stack protector, fortified libc calls, format checks, full
# RELRO with immediate binding, and position-independent executables.
option(PLOTFEED_HARDEN "Build with the distribution's hardening flags" ON)
if(NOT PLOTFEED_HARDEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# _FORTIFY_SOURCE needs optimisation: without it glibc only warns (an error
# under -Werror). A compiler that sets its own level is told ours.
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
