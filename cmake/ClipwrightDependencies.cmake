# Third-party dependencies, all from Debian's packages (or, for the Windows build, Debian's
# MinGW-w64 packages and the googletest sources Debian ships).
find_package(ZLIB REQUIRED)

# Header-only libraries from the build machine's /usr/include serve the Windows build too. That folder
# also holds the build machine's C library headers, which must not shadow the target's, so a cross
# build sees the library's own folder through a directory that holds nothing else.
function(clipwright_header_only_include out_variable include_dir library_folder)
  if(CMAKE_CROSSCOMPILING)
    set(isolated ${CMAKE_BINARY_DIR}/host-headers/${library_folder})
    file(MAKE_DIRECTORY ${isolated})
    file(CREATE_LINK ${include_dir}/${library_folder} ${isolated}/${library_folder} SYMBOLIC)
    set(${out_variable} ${isolated} PARENT_SCOPE)
  else()
    set(${out_variable} ${include_dir} PARENT_SCOPE)
  endif()
endfunction()

# rapidjson is header-only; the same headers serve the native and the Windows build.
find_path(CLIPWRIGHT_RAPIDJSON_INCLUDE rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
clipwright_header_only_include(rapidjson_include ${CLIPWRIGHT_RAPIDJSON_INCLUDE} rapidjson)
add_library(clipwright_rapidjson INTERFACE)
target_include_directories(clipwright_rapidjson SYSTEM INTERFACE ${rapidjson_include})
# std::string support in rapidjson's API.
target_compile_definitions(clipwright_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)
