# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain. The posix-thread variant of the
# compiler is required: std::thread and std::mutex in the command and the tests need winpthread.
# Test executables run under Wine through ctest's emulator setting.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLIPWRIGHT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CLIPWRIGHT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLIPWRIGHT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CLIPWRIGHT_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${CLIPWRIGHT_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${CLIPWRIGHT_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers of the target come only from the MinGW sysroot (zlib from libz-mingw-w64-dev,
# which the test suites use) and from CLIPWRIGHT_MINGW_PREFIX (libdeflate, which
# scripts/mingw-libdeflate builds); programs run at build time come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${CLIPWRIGHT_MINGW_TRIPLET} ${CLIPWRIGHT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The static zlib, so that no zlib1.dll has to travel with the test programs.
set(ZLIB_USE_STATIC_LIBS ON)
set(ZLIB_LIBRARY /usr/${CLIPWRIGHT_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${CLIPWRIGHT_MINGW_TRIPLET}/include CACHE PATH "")

# Every executable links its runtimes statically, so Wine needs no MinGW DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

find_program(CLIPWRIGHT_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(CLIPWRIGHT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CLIPWRIGHT_WINE})
endif()
