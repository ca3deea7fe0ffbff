# What `cmake --install` puts where, and the Debian package made of it.
#   bin/mdg, bin/mdg-admin          the tools
#   share/mdg/*.txt                 their texts (found relative to the tools)
#   lib/libmdg_*.a, include/mdg/    the component library and the site
#                                   database's procedures, for a host
#   lib/cmake/Mdg/                  find_package(Mdg) for that host
include(CMakePackageConfigHelpers)

set(mdg_library_targets mdg_platform mdg_services mdg_engine mdg_dialogs mdg_component mdg_core
    mdg_database)
install(TARGETS ${mdg_library_targets} EXPORT MdgTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/" DESTINATION "${MDG_INSTALL_INCLUDEDIR}"
  FILES_MATCHING PATTERN "*.h"
  PATTERN "qt" EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/database/" DESTINATION "${MDG_INSTALL_INCLUDEDIR}/database"
  FILES_MATCHING PATTERN "*.h")

set(mdg_cmake_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Mdg")
install(EXPORT MdgTargets NAMESPACE mdg:: DESTINATION "${mdg_cmake_dir}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/MdgConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/MdgConfig.cmake" INSTALL_DESTINATION "${mdg_cmake_dir}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/MdgConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/MdgConfig.cmake" "${PROJECT_BINARY_DIR}/MdgConfigVersion.cmake"
  DESTINATION "${mdg_cmake_dir}")

# `cpack -G DEB` in the build folder makes mdg_<version>_<arch>.deb; its
# dependencies are read off the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mdg)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Master door group developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Master door group component, its command-line tool and admin window")
set(CPACK_PACKAGE_CONTACT "Master door group developers <mdg@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs load libpq only when they open a server site, so the programs'
# links do not show it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpq5")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
