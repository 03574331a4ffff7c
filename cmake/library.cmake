# The library for other programs. The stage kesh_api holds the C interface
# (include/kesh/kesh.h) on the stages before it; libkesh is the same code as
# a shared library that exports nothing but the kesh_* functions; the
# Python module `kesh` is built on the stage when Python and pybind11 are found.
kesh_glob(src_api api/*.cpp)
kesh_stage(kesh_api api kesh_maps ${src_api})
target_include_directories(kesh_api PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(kesh_api PRIVATE Threads::Threads)

add_library(kesh_shared SHARED ${src_api})
target_include_directories(kesh_shared
  PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>
  PRIVATE ${KESH_STAGE_INCLUDES}/api)
target_link_libraries(kesh_shared PRIVATE kesh_maps Threads::Threads)
set_target_properties(kesh_shared PROPERTIES
  OUTPUT_NAME kesh EXPORT_NAME kesh
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/api/libkesh.map)
target_link_options(kesh_shared PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/api/libkesh.map -Wl,--exclude-libs,ALL
  -Wl,--no-undefined)
add_library(kesh::kesh ALIAS kesh_shared)

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
# COMPONENT: the Debian package each file goes into (cmake/package.cmake).
install(TARGETS kesh_shared EXPORT keshTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libkesh0 NAMELINK_COMPONENT libkesh-dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/kesh/kesh.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kesh COMPONENT libkesh-dev)
install(EXPORT keshTargets NAMESPACE kesh:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kesh COMPONENT libkesh-dev)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/keshConfig.cmake.in
  "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/keshTargets.cmake\")\n")
configure_package_config_file(${CMAKE_CURRENT_BINARY_DIR}/keshConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/keshConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kesh)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/keshConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/keshConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/keshConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kesh COMPONENT libkesh-dev)
# Relocatable: the prefix is found from where the file lies.
file(RELATIVE_PATH KESH_PC_UP /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
configure_file(cmake/kesh.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kesh.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kesh.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libkesh-dev)

# Python: Debian's interpreter (/usr/bin/python3), which has pybind11, pandas
# and pytest, unless Python3_EXECUTABLE names another.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the kesh module is built for")
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
if(Python3_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()
if(Python3_FOUND AND pybind11_FOUND)
  set(KESH_PYTHON_DIR ${CMAKE_CURRENT_BINARY_DIR}/python)
  kesh_glob(src_python bindings/python/*.cpp)
  pybind11_add_module(kesh_python ${src_python})
  target_link_libraries(kesh_python PRIVATE kesh_api)
  target_include_directories(kesh_python PRIVATE ${KESH_STAGE_INCLUDES}/api)
  set_target_properties(kesh_python PROPERTIES OUTPUT_NAME _kesh
    LIBRARY_OUTPUT_DIRECTORY ${KESH_PYTHON_DIR}/kesh)
  kesh_glob(py_files bindings/python/kesh/*)
  file(MAKE_DIRECTORY ${KESH_PYTHON_DIR}/kesh)
  foreach(f ${py_files})
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${KESH_PYTHON_DIR}/kesh/${name} COPYONLY)
  endforeach()
  # site-packages under the install prefix, as Python's own layout names it
  execute_process(COMMAND ${Python3_EXECUTABLE} -c
    "import os, sysconfig; print(os.path.relpath(sysconfig.get_path('platlib', 'posix_prefix', vars={'platbase': '/p', 'base': '/p'}), '/p'))"
    OUTPUT_VARIABLE _site OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(KESH_PYTHON_INSTALL_DIR ${_site} CACHE STRING "Where the kesh module goes under the prefix")
  # (the Debian package puts it where Debian's Python looks: cmake/package.cmake)
  install(TARGETS kesh_python LIBRARY DESTINATION ${KESH_PYTHON_INSTALL_DIR}/kesh COMPONENT python)
  install(FILES ${py_files} DESTINATION ${KESH_PYTHON_INSTALL_DIR}/kesh COMPONENT python)
  message(STATUS "Python module kesh: ${Python3_EXECUTABLE}, installs into <prefix>/${KESH_PYTHON_INSTALL_DIR}")
else()
  message(STATUS "Python module kesh not built: needs python3-dev and pybind11-dev")
endif()
