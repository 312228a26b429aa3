# The npm packages a folder pins (its package.json and package-lock.json), installed into a
# folder of the build by cmake/npm_packages.sh when the build needs them.
#
#   tavrik_npm_packages(<stamp variable> SOURCE <folder> INTO <folder> [FILES <file>...] COMMENT <text>)
#
# sets <stamp variable> to a file that the install writes: list it among the DEPENDS of what
# uses the packages. FILES are copied beside the packages (scripts that require them).
function(tavrik_npm_packages stamp_variable)
  cmake_parse_arguments(N "" "SOURCE;INTO;COMMENT" "FILES" ${ARGN})
  set(stamp ${N_INTO}/installed.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/npm_packages.sh ${N_SOURCE} ${N_INTO} ${N_FILES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/npm_packages.sh ${N_SOURCE}/package.json ${N_SOURCE}/package-lock.json ${N_FILES}
    COMMENT "${N_COMMENT}"
    VERBATIM)
  set(${stamp_variable} ${stamp} PARENT_SCOPE)
endfunction()
