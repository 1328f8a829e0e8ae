# tank_add_library(<area> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   A static library tank_<area> (alias tank::<area>). Its headers are included
#   as "<area>/<file>.h" from Classes/.
function(tank_add_library area)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(tank_${area} STATIC ${A_SOURCES})
  add_library(tank::${area} ALIAS tank_${area})
  target_include_directories(tank_${area} PUBLIC ${PROJECT_SOURCE_DIR}/Classes)
  target_link_libraries(tank_${area} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# tank_add_test(<name> SOURCES ... [LIBS ...])
#   One GoogleTest executable; every test in it becomes a CTest test.
function(tank_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 120)
endfunction()

# tank_add_bench(<name> SOURCES ... [LIBS ...])
function(tank_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tank_add_fuzz(<name> SOURCES ... [LIBS ...])
#   A libFuzzer target; built only in the fuzz tree (TANK_FUZZ, clang).
function(tank_add_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  # The shared helpers of fuzz/ (fuzz_scratch_dir.h).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TANK_FUZZ_TARGETS ${name})
endfunction()

# tank_add_subfolders()
#   add_subdirectory for every subfolder of the current folder that has a
#   CMakeLists.txt, in name order.
function(tank_add_subfolders)
  file(GLOB _dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _dirs)
  foreach(_d IN LISTS _dirs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_d} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endfunction()
