# Third-party dependencies, all from Debian's packages (or, for the Windows build, Debian's
# MinGW-w64 packages and the googletest sources Debian ships).
find_package(ZLIB REQUIRED)

# rapidjson is header-only; the same headers serve the native and the Windows build.
find_path(CLIPWRIGHT_RAPIDJSON_INCLUDE rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(clipwright_rapidjson INTERFACE)
target_include_directories(clipwright_rapidjson SYSTEM INTERFACE ${CLIPWRIGHT_RAPIDJSON_INCLUDE})
# std::string support in rapidjson's API.
target_compile_definitions(clipwright_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)
