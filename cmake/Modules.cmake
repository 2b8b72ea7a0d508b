# nn_module(NAME <name> SOURCES ... DEPS ...): one static library per engine module or game subsystem.
# Headers are included as "engine/<module>/X.h" or "game/<subsystem>/X.h" from src/.
function(nn_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
endfunction()

# nn_test(NAME <name> SOURCES ... DEPS ...): a GoogleTest binary discovered by CTest. Tests run
# from the source root so fixtures under tests/ and content/ resolve by relative path.
function(nn_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "NN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
