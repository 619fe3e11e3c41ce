# Cross build of the Windows programs (64-bit) on Debian with mingw-w64, the
# variant with POSIX threads (std::thread and std::mutex need it):
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVORANDELIX_BUILD_WINDOWS=OFF
#
# The programs run under wine: CTest starts every test through
# cmake/wine-run.sh, with a wine prefix of its own inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORANDELIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORANDELIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORANDELIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VORANDELIX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORANDELIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked into each program, so that wine finds
# everything without a search path for mingw-w64's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
