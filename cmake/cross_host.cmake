# The headless host and the runner in a Windows cross build, so that sessions run through the
# Windows module under wine. Their header-only libraries come from the build machine; CLI11 is
# found through a package file written here. The sample data tool is not built here: its
# build step runs it, which a cross build can do only through the emulator set below once
# that step names the tool by its target; until then the data folder comes from a native
# build (TAVRIK_NATIVE_BUILD_DIR).
tavrik_build_machine_headers(rapidxml/rapidxml.hpp stb/stb_image_write.h CLI/CLI.hpp
                             nlohmann/json.hpp tiny_gltf.h)

set(cli11_dir ${CMAKE_BINARY_DIR}/build-machine-packages/CLI11)
file(WRITE ${cli11_dir}/CLI11Config.cmake
  "if(NOT TARGET CLI11::CLI11)\n"
  "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
  "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TAVRIK_BUILD_MACHINE_HEADERS})\n"
  "endif()\n"
  "set(CLI11_FOUND TRUE)\n")
set(CLI11_DIR ${cli11_dir} CACHE PATH "CLI11 package of the cross build" FORCE)

find_program(TAVRIK_WINE64 wine64 HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(TAVRIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the programs run under wine")
if(TAVRIK_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      sh ${CMAKE_SOURCE_DIR}/tests/windows/wine.sh ${TAVRIK_WINE64} ${TAVRIK_WINEPREFIX} run)
endif()
set(TAVRIK_NATIVE_BUILD_DIR "" CACHE PATH
    "A native build of this project with kelvo-host and the sample data, to compare sessions with")

# GCC for Windows notes class fields whose types it treats as hidden (-Wattributes); the
# notes concern ELF visibility and do not apply to these static programs.
add_compile_options(-Wno-error=attributes)
add_subdirectory(host)
add_subdirectory(app)
