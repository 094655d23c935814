# Install rules for liborvane.so: the library, the public headers, a CMake
# package (find_package(Orvane) gives Orvane::orvane) and orvane.pc.
#
# The prefix is often chosen only at install time (cmake --install --prefix),
# so nothing installed names a configure-time prefix: the CMake package finds
# itself relative to its own file, and orvane.pc relative to ${pcfiledir}.
# GMP and MPFR stay private to the shared library, which records them as
# needed libraries; the public headers include none of them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
set(ORVANE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

target_include_directories(orvane PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(orvane PUBLIC cxx_std_17)

install(TARGETS orvane EXPORT OrvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orvane
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT OrvaneTargets NAMESPACE Orvane::
  DESTINATION ${ORVANE_CMAKE_DIR})

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/OrvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake
  INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake
  ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
  DESTINATION ${ORVANE_CMAKE_DIR})

# The way from the pkg-config directory back to the prefix, e.g. "../..".
file(RELATIVE_PATH ORVANE_PC_TO_PREFIX
  /prefix/${ORVANE_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" ORVANE_PC_TO_PREFIX "${ORVANE_PC_TO_PREFIX}")
# What liborvane.so records as needed (the C++ classes of GMP are used
# from their header only). Debian's CaDiCaL is a static archive, linked
# into liborvane.so itself.
set(ORVANE_PC_LIBS_PRIVATE "-lmpfr -lgmp")
if(CADICAL_LIBRARY MATCHES "\\.so$")
  string(APPEND ORVANE_PC_LIBS_PRIVATE " -lcadical")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane.pc.in
  ${PROJECT_BINARY_DIR}/orvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orvane.pc
  DESTINATION ${ORVANE_PKGCONFIG_DIR})
