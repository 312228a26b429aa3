# 32-bit Windows (tavrik.dll, decorated stdcall export names) with Debian's MinGW-w64 posix
# compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TAVRIK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)
