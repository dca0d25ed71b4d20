# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix threading flavour, which
# C++ threads and GoogleTest need) and runs the results under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRUMELO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRUMELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRUMELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRUMELO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRUMELO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The toolchain's own runtime (libgcc, libstdc++, winpthread) is linked in, so the programs need
# no DLL of the toolchain beside them under wine or on a user's machine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(BRUMELO_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRUMELO_WINE})
