# SPDX-License-Identifier: GPL-3.0-or-later
# The same source gives the same binaries in any folder: the compiler writes
# the source and build folders into the debug information (and with it the
# build-id, which stays in the stripped binary) and into __FILE__, so both are
# written as relative names. The build folder comes last: GCC tries the last
# map first, and a build folder inside the source tree must get its own name.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." PLOTFEED_HAS_FILE_PREFIX_MAP)
if(PLOTFEED_HAS_FILE_PREFIX_MAP)
  add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
endif()

# moc's files include their headers by a path relative to the build folder,
# which differs with where that folder is; included through the target's
# include folders instead, the path is the same in every build.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
