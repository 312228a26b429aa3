# 64-bit Windows (tavrik64.dll) with Debian's MinGW-w64 posix compilers.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVRIK_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)
