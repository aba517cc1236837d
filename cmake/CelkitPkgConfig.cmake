# Writes celkit.pc so that it finds its own install tree wherever that is put: prefix is the
# folder pkg-config found the file in, ${pcfiledir}, climbed up once for pkgconfig and once for
# each level of the libdir (two for lib, three for lib/x86_64-linux-gnu). An absolute libdir
# or includedir is written as it is.
#
# Included by the top-level CMakeLists.txt, and run as a script (cmake -D... -P) by the packaging
# test. Reads CMAKE_INSTALL_LIBDIR, CMAKE_INSTALL_INCLUDEDIR, CMAKE_INSTALL_PREFIX (for an
# absolute libdir only), PROJECT_DESCRIPTION, PROJECT_VERSION, CELKIT_PC_LIBS, and writes
# CELKIT_PC_TEMPLATE to CELKIT_PC_OUTPUT.

if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(CELKIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(CELKIT_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH celkit_pc_up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" celkit_pc_up "${celkit_pc_up}")
  set(CELKIT_PC_PREFIX "\${pcfiledir}/${celkit_pc_up}")
  set(CELKIT_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(CELKIT_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(CELKIT_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${CELKIT_PC_TEMPLATE}" "${CELKIT_PC_OUTPUT}" @ONLY)
