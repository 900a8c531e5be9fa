# Third-party dependencies, all from Debian's packages (or, for the Windows build, Debian's
# MinGW-w64 packages, the googletest sources Debian ships and libdeflate built from Debian's source
# package by scripts/mingw-libdeflate).

# libdeflate decodes gzip and zlib input and writes the gzip output. Debian's libdeflate-dev has no
# CMake package, so the header and the library are looked up directly.
find_path(CLIPWRIGHT_LIBDEFLATE_INCLUDE libdeflate.h REQUIRED)
find_library(CLIPWRIGHT_LIBDEFLATE_LIBRARY NAMES deflate REQUIRED)
add_library(libdeflate::libdeflate UNKNOWN IMPORTED)
set_target_properties(libdeflate::libdeflate PROPERTIES IMPORTED_LOCATION ${CLIPWRIGHT_LIBDEFLATE_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${CLIPWRIGHT_LIBDEFLATE_INCLUDE})

# zlib is no dependency of the library: the test suites make their compressed fixtures with it, an
# encoder independent of the one under test, the load fuzzer wraps its inputs in zlib streams with it,
# and the benchmark sets its deflate beside libdeflate's.
if(CLIPWRIGHT_TESTS OR CLIPWRIGHT_BENCH OR CLIPWRIGHT_FUZZ)
  find_package(ZLIB REQUIRED)
endif()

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

# libmeshoptimizer decodes EXT_meshopt_compression for the command's inspect, compare and preview; only the
# command links it, never the shared library. Debian ships no MinGW build of it, so the Windows command
# is built without it and names the extension as unsupported.
if(NOT WIN32)
  find_path(CLIPWRIGHT_MESHOPTIMIZER_INCLUDE meshoptimizer.h REQUIRED)
  find_library(CLIPWRIGHT_MESHOPTIMIZER_LIBRARY meshoptimizer REQUIRED)
  add_library(clipwright_meshoptimizer INTERFACE)
  target_include_directories(clipwright_meshoptimizer SYSTEM INTERFACE ${CLIPWRIGHT_MESHOPTIMIZER_INCLUDE})
  target_link_libraries(clipwright_meshoptimizer INTERFACE ${CLIPWRIGHT_MESHOPTIMIZER_LIBRARY})
  target_compile_definitions(clipwright_meshoptimizer INTERFACE CLIPWRIGHT_MESHOPTIMIZER)
endif()
