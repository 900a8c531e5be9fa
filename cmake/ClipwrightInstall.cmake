# What `cmake --install` puts into a prefix: the shared library with its header and a CMake package for
# find_package(Clipwright), the command, and the documents that travel with them. scripts/package lays
# the release archives out from it, and CPack builds a Debian package of the same files.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS clipwright EXPORT ClipwrightTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/clipwright.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET clipwright_cli)
  install(TARGETS clipwright_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents the README links to, beside it so that its links hold.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example the README's first commands run on.
install(FILES ${PROJECT_SOURCE_DIR}/examples/skeleton.glb ${PROJECT_SOURCE_DIR}/examples/clip.glb.gz
              ${PROJECT_SOURCE_DIR}/examples/face_model.glb
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Clipwright)
install(EXPORT ClipwrightTargets NAMESPACE Clipwright:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/templates/ClipwrightConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/generated/package/ClipwrightConfig.cmake
                              INSTALL_DESTINATION ${package_dir})
# Before 1.0 a minor version may change the interface, so only the same minor version is compatible.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/generated/package/ClipwrightConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/generated/package/ClipwrightConfig.cmake
              ${CMAKE_BINARY_DIR}/generated/package/ClipwrightConfigVersion.cmake
        DESTINATION ${package_dir})

# `cpack` in a native build directory writes clipwright_VERSION_ARCH.deb from the same install rules; the
# library's and the command's shared-library dependencies become the package's Depends.
if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME clipwright)
  set(CPACK_PACKAGE_VENDOR ${CLIPWRIGHT_VENDOR})
  set(CPACK_PACKAGE_CONTACT ${CLIPWRIGHT_VENDOR})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shrinks and normalises glTF 2.0 animation clips for game modders")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(CPack)
endif()
