# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which the
# C++ standard library's threads need); the tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KRAM_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KRAM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRAM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KRAM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KRAM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine64 runs the test programs; without it the build still works, only ctest cannot run.
find_program(KRAM_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KRAM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KRAM_WINE})
endif()
