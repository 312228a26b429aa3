# Header-only libraries for cross builds. Debian installs no MinGW builds of them, but their
# headers are the same for every target: a folder in the build tree holding links to just
# those header folders of the build machine goes on the include path (not the build machine's
# whole include folder, whose C library headers would clash with the target's).
#
# tavrik_build_machine_headers(<probe header> ...): for each header such as
# "boost/version.hpp", links its first path component ("boost") into the folder.
set(TAVRIK_BUILD_MACHINE_HEADERS ${CMAKE_BINARY_DIR}/build-machine-headers)

find_program(TAVRIK_NATIVE_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH)

function(tavrik_build_machine_headers)
  file(MAKE_DIRECTORY ${TAVRIK_BUILD_MACHINE_HEADERS})
  foreach(probe ${ARGN})
    string(REGEX REPLACE "/.*" "" top ${probe})
    set(link ${TAVRIK_BUILD_MACHINE_HEADERS}/${top})
    if(NOT EXISTS ${link})
      # Ask the build machine's compiler where it finds the header.
      file(WRITE ${CMAKE_BINARY_DIR}/probe_${top}.cpp "#include <${probe}>\n")
      execute_process(
        COMMAND ${TAVRIK_NATIVE_CXX} -std=c++17 -M ${CMAKE_BINARY_DIR}/probe_${top}.cpp
        OUTPUT_VARIABLE deps ERROR_VARIABLE err RESULT_VARIABLE rc)
      file(REMOVE ${CMAKE_BINARY_DIR}/probe_${top}.cpp)
      string(REGEX MATCH "[^ \t\n\\\\]*/${probe}" found "${deps}")
      if(NOT rc EQUAL 0 OR NOT found)
        message(FATAL_ERROR "The build machine has no <${probe}> (install its Debian package): ${err}")
      endif()
      string(REGEX REPLACE "/${probe}$" "/${top}" target_dir "${found}")
      file(CREATE_LINK ${target_dir} ${link} SYMBOLIC)
      message(STATUS "Cross build uses the build machine's ${target_dir}")
    endif()
  endforeach()
  include_directories(SYSTEM ${TAVRIK_BUILD_MACHINE_HEADERS})
endfunction()
