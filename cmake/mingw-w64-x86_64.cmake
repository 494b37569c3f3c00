# Cross-building the Windows game from Linux with Debian's MinGW-w64 (the posix
# thread model, which GoogleTest needs). cmake -DCMAKE_TOOLCHAIN_FILE=this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WIMBO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WIMBO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WIMBO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${WIMBO_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${WIMBO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One file per program: the C and C++ runtimes and winpthread linked in, so a
# Windows machine needs nothing but its own system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
