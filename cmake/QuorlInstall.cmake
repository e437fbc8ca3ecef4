# The library, its headers, its resource bundle and a relocatable CMake
# package: the installed tree may be moved anywhere as a whole.
include(CMakePackageConfigHelpers)

install(TARGETS QuorlCore EXPORT QuorlCoreTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Sources/QuorlCore"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.hpp")
set(quorl_resource_install_dir "${CMAKE_INSTALL_DATADIR}/Quorl_QuorlCore")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Resources/"
  DESTINATION "${quorl_resource_install_dir}"
  PATTERN "tools" EXCLUDE)
install(EXPORT QuorlCoreTargets
  NAMESPACE quorl::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QuorlCore)
configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/QuorlCoreConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/QuorlCoreConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QuorlCore
  PATH_VARS quorl_resource_install_dir)
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/QuorlCoreConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/QuorlCoreConfig.cmake"
  "${PROJECT_BINARY_DIR}/QuorlCoreConfigVersion.cmake"
  "${PROJECT_SOURCE_DIR}/cmake/QuorlCoreResourceFolder.cpp.in"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QuorlCore)
