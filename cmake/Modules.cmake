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

# nn_game_scene_test(<test target>): the test loads real scenes, so it links every engine layer and
# the game subsystems that exist, and tells tests/game/SceneTypes.h which ones to register.
function(nn_game_scene_test target)
  target_link_libraries(${target} PRIVATE nn_ui nn_audio nn_physics nn_nav nn_animation nn_timeline nn_render
                        nn_game_state nn_game_episode)
  foreach(m player interactables zombie armed cinematics frontend monetization)
    if(TARGET nn_game_${m})
      string(TOUPPER ${m} upper)
      target_link_libraries(${target} PRIVATE nn_game_${m})
      target_compile_definitions(${target} PRIVATE NN_TEST_WITH_${upper}=1)
    endif()
  endforeach()
endfunction()
