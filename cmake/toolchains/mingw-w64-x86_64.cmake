# Cross-builds the Windows programs on Linux with Debian's mingw-w64 (POSIX threads variant).
# Tests run under Wine: CMake runs every Windows executable of the build through wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEXTMANTLE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEXTMANTLE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEXTMANTLE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TEXTMANTLE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TEXTMANTLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs only the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(TEXTMANTLE_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(TEXTMANTLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TEXTMANTLE_WINE})
endif()
