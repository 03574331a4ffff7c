# The Debian packages, made by CPack from this build tree
# (`cmake --build build --target package`, into build/packages/):
#   kesh          the programs, their manual pages and bash completion, the
#                 server's systemd unit (installed disabled), the docs
#   libkesh0      libkesh.so.0
#   libkesh-dev   the header, libkesh.so, the CMake package, kesh.pc
#   python3-kesh  the module `kesh` in Debian's Python (dist-packages)
# Each install() rule names the package it goes into as its COMPONENT.
# Dependencies come from the libraries each file links (dpkg-shlibdeps); the
# version is the project's; the changelog is deploy/changelog.
set(KESH_DEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${KESH_DEB_DIR})
set(KESH_DOC_PACKAGES kesh libkesh0 libkesh-dev)
if(TARGET kesh-sweep)  # its own package: it brings in MPI
  list(APPEND KESH_DOC_PACKAGES kesh-sweep)
endif()

# The programs, each into its package. A statically linked kesh-cli would
# carry its own zlib, libpng, SQLite and OpenSSL, which Debian's security
# updates never reach: the package gets kesh-cli linked to the system's
# (kesh-cli-deb, built beside the other), a prefix install the static one.
get_target_property(_cli_link kesh-cli LINK_OPTIONS)
if(_cli_link MATCHES "-static")
  add_executable(kesh-cli-deb ${CMAKE_CURRENT_SOURCE_DIR}/app/cli_main.cpp)
  target_link_libraries(kesh-cli-deb PRIVATE kesh_cli_cmds CLI11::CLI11)
  set_target_properties(kesh-cli-deb PROPERTIES OUTPUT_NAME kesh-cli RUNTIME_OUTPUT_DIRECTORY ${KESH_DEB_DIR}/bin)
  install(TARGETS kesh-cli-deb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kesh EXCLUDE_FROM_ALL)
endif()
foreach(program ${KESH_PROGRAMS})
  set(_package kesh)
  if(program STREQUAL kesh-sweep)
    set(_package kesh-sweep)
  elseif(program STREQUAL kesh-cli AND TARGET kesh-cli-deb)
    set(_package kesh-cli-static)  # never packaged
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${_package})
endforeach()

# Manual pages, made by help2man from the programs' own --help
# (deploy/make_manpages.sh) with every program, so they say what it says.
find_program(KESH_HELP2MAN help2man)
if(KESH_HELP2MAN)
  file(GLOB _h2m CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/deploy/man/*.h2m)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/kesh-cli.1.gz
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/deploy/make_manpages.sh ${CMAKE_CURRENT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/man
    DEPENDS ${KESH_PROGRAMS} ${_h2m} deploy/make_manpages.sh deploy/changelog
    COMMENT "Manual pages from the programs' --help")
  add_custom_target(manpages ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/kesh-cli.1.gz)
  add_dependencies(programs manpages)
  install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT kesh FILES_MATCHING PATTERN "*.1.gz" PATTERN "kesh-sweep.1.gz" EXCLUDE)
  if(TARGET kesh-sweep)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/kesh-sweep.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT kesh-sweep)
  endif()
else()
  message(STATUS "No manual pages: they need help2man (bash tools/deps.sh installs it)")
endif()

# Bash completion: one script for every program, under each one's name, where
# bash-completion looks (also below a user's ~/.local prefix).
foreach(program ${KESH_PROGRAMS})
  set(_package kesh)
  if(program STREQUAL kesh-sweep)
    set(_package kesh-sweep)
  endif()
  install(FILES deploy/kesh.bash-completion DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
    RENAME ${program} COMPONENT ${_package})
endforeach()

# The changelog's newest entry must be this version: a release bumps both.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/deploy/changelog _top LIMIT_COUNT 1)
if(NOT _top MATCHES "^kesh \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "deploy/changelog starts with '${_top}', not version ${PROJECT_VERSION}")
endif()

# Debian's Python finds modules in /usr/lib/python3/dist-packages, not in the
# lib/python3.X/site-packages that a prefix install uses; so the packaged
# module has install rules of its own, taken only into the package.
if(TARGET kesh_python)
  set(KESH_DIST_PACKAGES lib/python3/dist-packages/kesh)
  install(TARGETS kesh_python LIBRARY DESTINATION ${KESH_DIST_PACKAGES}
    COMPONENT python3-kesh EXCLUDE_FROM_ALL)
  install(FILES ${py_files} DESTINATION ${KESH_DIST_PACKAGES} COMPONENT python3-kesh EXCLUDE_FROM_ALL)
  list(APPEND KESH_DOC_PACKAGES python3-kesh)
endif()

# Every package has its copyright and changelog (compressed, no time stamp).
add_custom_command(OUTPUT ${KESH_DEB_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/deploy/changelog > ${KESH_DEB_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/deploy/changelog)
add_custom_target(kesh_deb_files ALL DEPENDS ${KESH_DEB_DIR}/changelog.gz)
foreach(pkg ${KESH_DOC_PACKAGES})
  install(FILES ${KESH_DEB_DIR}/changelog.gz deploy/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pkg} COMPONENT ${pkg} EXCLUDE_FROM_ALL)
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kesh COMPONENT kesh EXCLUDE_FROM_ALL)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kesh/docs COMPONENT kesh EXCLUDE_FROM_ALL)
install(FILES deploy/kesh-serve.service DESTINATION lib/systemd/system COMPONENT kesh EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kesh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kesh maintainers <maintainers@kesh.example.org>" CACHE STRING "The packages' Maintainer")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${KESH_DOC_PACKAGES})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libkesh0 gets a shlibs file (programs built on it depend on libkesh0 of at
# least the version they were built against) and ldconfig triggers.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_KESH_PACKAGE_NAME kesh)
set(CPACK_DEBIAN_KESH_PACKAGE_SECTION science)
set(CPACK_DEBIAN_KESH_DESCRIPTION "deterministic procedural universe generator
kesh makes a universe of galaxies from a handful of seeds; every star
system, with its stars, planets, belts and moons, is named by a short code
and is the same for that code to the last bit. This package holds the
viewer (kesh), kesh-cli, which answers the same questions for people and
scripts and serves them over HTTP with a map explorer, and kesh-imgcat.
The systemd unit kesh-serve.service is installed disabled.")
set(CPACK_DEBIAN_KESH_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/deploy/postinst ${CMAKE_CURRENT_SOURCE_DIR}/deploy/prerm
  ${CMAKE_CURRENT_SOURCE_DIR}/deploy/postrm)
set(CPACK_DEBIAN_KESH_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_KESH-SWEEP_PACKAGE_NAME kesh-sweep)
set(CPACK_DEBIAN_KESH-SWEEP_PACKAGE_SECTION science)
set(CPACK_DEBIAN_KESH-SWEEP_PACKAGE_RECOMMENDS kesh)
set(CPACK_DEBIAN_KESH-SWEEP_DESCRIPTION "deterministic procedural universe generator - region sweep over MPI
kesh-sweep cuts a region of kesh's galaxy into work units handed out to
MPI ranks, one catalogue shard a unit; kesh-cli merge (package kesh)
joins the shards into one SQLite catalogue.")

set(CPACK_DEBIAN_LIBKESH0_PACKAGE_NAME libkesh0)
set(CPACK_DEBIAN_LIBKESH0_PACKAGE_SECTION libs)
# ldconfig runs from a trigger, so the scripts that CPack would make to run
# it are given in their place (they do nothing).
set(CPACK_DEBIAN_LIBKESH0_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/deploy/libkesh0/triggers
  ${CMAKE_CURRENT_SOURCE_DIR}/deploy/libkesh0/postinst ${CMAKE_CURRENT_SOURCE_DIR}/deploy/libkesh0/postrm)
set(CPACK_DEBIAN_LIBKESH0_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_LIBKESH0_DESCRIPTION "deterministic procedural universe generator - library
The C library of kesh: systems by code, their stars, planets and moons,
the systems near a place, routes of jumps, sectors and regions.")

set(CPACK_DEBIAN_LIBKESH-DEV_PACKAGE_NAME libkesh-dev)
set(CPACK_DEBIAN_LIBKESH-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBKESH-DEV_PACKAGE_DEPENDS "libkesh0 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LIBKESH-DEV_DESCRIPTION "deterministic procedural universe generator - development files
The header kesh/kesh.h, the CMake package (find_package(kesh)) and the
pkg-config file (kesh) for building programs on libkesh.")

set(CPACK_DEBIAN_PYTHON3-KESH_PACKAGE_NAME python3-kesh)
set(CPACK_DEBIAN_PYTHON3-KESH_PACKAGE_SECTION python)
if(Python3_VERSION_MAJOR)
  # The module is built for this Python version only (its ABI tag).
  math(EXPR _next "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON3-KESH_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${_next})")
endif()
# kesh.frames and its kin give pandas DataFrames; the rest needs no pandas.
set(CPACK_DEBIAN_PYTHON3-KESH_PACKAGE_SUGGESTS python3-pandas)
set(CPACK_DEBIAN_PYTHON3-KESH_DESCRIPTION "deterministic procedural universe generator - Python 3 module
The module kesh: systems, near, route, sectors, regions as an iterator,
and regions, neighbourhoods, routes and spheres of systems as pandas
DataFrames (with python3-pandas).")

include(CPack)
