# The macOS form of the plug-in module: a loadable bundle "tavrik.plugin" in the bundle
# folder, built on macOS (Cocoa is not available elsewhere). Its layout:
#
#   tavrik.plugin/Contents/Info.plist                 from macos/Info.plist.in
#   tavrik.plugin/Contents/MacOS/tavrik               the module (64-bit)
#   tavrik.plugin/Contents/Resources/en/strings.xml   string table, English
#   tavrik.plugin/Contents/Resources/en/window_id.xml main window layout, English
#   tavrik.plugin/Contents/Resources/ja/strings.xml   string table, Japanese
#   tavrik.plugin/Contents/Resources/ja/window_id.xml main window layout, Japanese
#
# tavrik_macos_bundle(<target>)
function(tavrik_macos_bundle target)
  set(resources ${CMAKE_SOURCE_DIR}/resources)
  foreach(lang en ja)
    foreach(doc strings window_id)
      target_sources(${target} PRIVATE ${resources}/${lang}/${doc}.xml)
      set_source_files_properties(${resources}/${lang}/${doc}.xml
        PROPERTIES MACOSX_PACKAGE_LOCATION Resources/${lang})
    endforeach()
  endforeach()

  set_target_properties(${target} PROPERTIES
    BUNDLE TRUE
    BUNDLE_EXTENSION plugin
    OUTPUT_NAME tavrik
    # The bundle takes the place of the plain bundle folder of the other builds.
    LIBRARY_OUTPUT_DIRECTORY ${TAVRIK_BUNDLE_DIR}/..
    MACOSX_BUNDLE_INFO_PLIST ${CMAKE_SOURCE_DIR}/macos/Info.plist.in
    MACOSX_BUNDLE_EXECUTABLE_NAME tavrik
    MACOSX_BUNDLE_GUI_IDENTIFIER org.tavrik.kelvo-plugin
    MACOSX_BUNDLE_BUNDLE_NAME tavrik
    MACOSX_BUNDLE_SHORT_VERSION_STRING 2.8.0
    MACOSX_BUNDLE_BUNDLE_VERSION 2.8.0.0
    MACOSX_BUNDLE_INFO_STRING "Kelvo plugin")
  target_link_libraries(${target} PRIVATE "-framework Cocoa")
endfunction()
