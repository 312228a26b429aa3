# The Windows form of the plug-in module: tavrik64.dll (64-bit) or tavrik.dll (32-bit), its
# exports from a module-definition file, its resources compiled in, the runtime linked
# statically and the common dialogs linked.
#
# tavrik_windows_module(<target>)

# RC is enabled by the top-level CMakeLists.txt (it must be enabled at the top).
set(TAVRIK_WINDOWS_RESOURCES ${CMAKE_SOURCE_DIR}/resources)

function(tavrik_windows_module target)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(name tavrik64)
  else()
    set(name tavrik)
  endif()
  set(def ${TAVRIK_WINDOWS_RESOURCES}/windows/${name}.def)
  set(rc ${TAVRIK_WINDOWS_RESOURCES}/windows/tavrik.rc)

  target_sources(${target} PRIVATE ${rc})
  # windres finds the XML documents through the include path; the build cannot see those
  # reads, so the documents are named as dependencies.
  file(GLOB documents ${TAVRIK_WINDOWS_RESOURCES}/en/*.xml ${TAVRIK_WINDOWS_RESOURCES}/ja/*.xml)
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${documents};${TAVRIK_WINDOWS_RESOURCES}/windows/version.rc"
    COMPILE_DEFINITIONS "TAVRIK_MODULE_FILE=\\\"${name}.dll\\\"")
  set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES ${TAVRIK_WINDOWS_RESOURCES})

  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SUFFIX ".dll"
    LINK_DEPENDS ${def})
  target_link_options(${target} PRIVATE -static -Wl,--no-undefined ${def})
  target_link_libraries(${target} PRIVATE comdlg32)
endfunction()
