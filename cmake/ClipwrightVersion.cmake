# The project's version, written once in project(), reaches the command's --version through a generated
# header and the Windows binaries through a version resource.

set(CLIPWRIGHT_VENDOR "The Clipwright developers")
set(CLIPWRIGHT_COPYRIGHT "Copyright (c) 2027 ${CLIPWRIGHT_VENDOR}. MIT License.")

configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/clipwright_version.h.in
               ${CMAKE_BINARY_DIR}/generated/version/clipwright_version.h @ONLY)
add_library(clipwright_version INTERFACE)
target_include_directories(clipwright_version INTERFACE ${CMAKE_BINARY_DIR}/generated/version)

# clipwright_version_resource(TARGET FILE_NAME DESCRIPTION): stamps the Windows binary TARGET, shipped as
# FILE_NAME, with the product name, version and copyright. Does nothing elsewhere.
function(clipwright_version_resource target file_name description)
  if(NOT WIN32)
    return()
  endif()
  set(CLIPWRIGHT_RESOURCE_FILE_NAME ${file_name})
  set(CLIPWRIGHT_RESOURCE_DESCRIPTION ${description})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(CLIPWRIGHT_RESOURCE_FILE_TYPE VFT_APP)
  else()
    set(CLIPWRIGHT_RESOURCE_FILE_TYPE VFT_DLL)
  endif()
  set(resource ${CMAKE_BINARY_DIR}/generated/version/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
