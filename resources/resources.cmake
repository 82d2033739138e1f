# Compiles the resource text into the program: the text goes into a generated
# source file that registers it with the platform layer's resource loader at
# start-up. The source is an interface source, so it is compiled into every
# binary that links plotfeed_resources (a static library member that nothing
# refers to would be dropped by the linker, registration and all).
set(PLOTFEED_RESOURCE_FILES ${CMAKE_CURRENT_SOURCE_DIR}/plotfeed.rsrc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PLOTFEED_RESOURCE_FILES})

set(PLOTFEED_RESOURCE_TEXT "")
foreach(file ${PLOTFEED_RESOURCE_FILES})
  file(READ ${file} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(APPEND PLOTFEED_RESOURCE_TEXT "${text}\n")
endforeach()
string(FIND "${PLOTFEED_RESOURCE_TEXT}" ")rsrc\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "resource text holds the raw-string delimiter")
endif()

set(generated ${CMAKE_CURRENT_BINARY_DIR}/application_resources.cpp)
file(CONFIGURE OUTPUT ${generated} CONTENT [==[
// Generated from resources/*.rsrc by resources/resources.cmake; do not edit.
#include "platform/resources.h"

namespace {

const bool registered = platform::resources::RegisterApplicationResources(R"rsrc(@PLOTFEED_RESOURCE_TEXT@)rsrc");

}  // namespace
]==] @ONLY)

add_library(plotfeed_resources INTERFACE)
target_sources(plotfeed_resources INTERFACE ${generated})
target_link_libraries(plotfeed_resources INTERFACE plotfeed_platform)
