# The fuzz targets, shared by fuzz/CMakeLists.txt (libFuzzer executables built with clang) and
# tests/fuzz/CMakeLists.txt (the seed corpora replayed by ctest in the kit's own build). The
# includer first defines
#   fuzz_target(NAME sources... [MAIN program sources...] [MAIN_INCLUDE folder] [DEFINE definitions...])
# where the MAIN sources are a program's own, to be built with its main renamed program_main.
# Sets fuzz_kit_sources: the kit's sources and the targets' support, which the targets need
# compiled with CELKIT_FUZZ defined (a fatal stop then throws instead of ending the process).
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(fuzz_kit_root ${fuzz_dir}/.. ABSOLUTE)

file(GLOB fuzz_kit_sources CONFIGURE_DEPENDS ${fuzz_kit_root}/lib/*/*.cpp ${fuzz_kit_root}/ephem/*.cpp
     ${fuzz_kit_root}/ephem/kernel/*.cpp)
# The AVX2 trigonometry needs SLEEF and its own flag; without CELKIT_HAVE_SLEEF the bulk
# conversions use the standard library's.
list(REMOVE_ITEM fuzz_kit_sources ${fuzz_kit_root}/lib/bulk/bulk_vector_math_avx2.cpp)
list(APPEND fuzz_kit_sources ${fuzz_dir}/fuzz_support.cpp)

fuzz_target(format_write ${fuzz_dir}/format_write.cpp)
fuzz_target(text_session ${fuzz_dir}/text_session.cpp MAIN ${fuzz_kit_root}/tests/text/probe.cpp)
fuzz_target(ephemeris ${fuzz_dir}/ephemeris.cpp)
fuzz_target(records ${fuzz_dir}/records.cpp)
fuzz_target(ephemeris_object ${fuzz_dir}/ephemeris_object.cpp)
fuzz_target(bulk ${fuzz_dir}/bulk.cpp)
fuzz_target(kernel ${fuzz_dir}/kernel.cpp)
fuzz_target(orbits ${fuzz_dir}/orbits.cpp)

# Each program on arbitrary standard input, once its folder is in the tree; icbuild reads the
# ephemeris tests' standard file. The programs share the command line's code.
include_directories(${fuzz_kit_root}/tools/command_line)
file(GLOB command_line_sources CONFIGURE_DEPENDS ${fuzz_kit_root}/tools/command_line/*.cpp)
set_source_files_properties(${command_line_sources} PROPERTIES COMPILE_DEFINITIONS CELKIT_VERSION="fuzz")
foreach(program elemvec vecorb icbuild)
  file(GLOB program_sources CONFIGURE_DEPENDS ${fuzz_kit_root}/tools/${program}/*.cpp)
  list(APPEND program_sources ${command_line_sources})
  if(program_sources)
    set(definitions "")
    if(program STREQUAL "icbuild")
      set(definitions FUZZ_EPHEMERIS_FILE="${fuzz_dir}/corpus/ephemeris/standard")
    endif()
    fuzz_target(${program} ${fuzz_dir}/program.cpp MAIN ${program_sources}
                MAIN_INCLUDE ${fuzz_kit_root}/tools/${program} DEFINE ${definitions})
  endif()
endforeach()
