# The persistence modules of the game and a stand-in for the shell routines
# they call, built on their own so that the tests and the benchmark of
# persistence do not wait for the rest of the game library.
include_guard(GLOBAL)

add_library(trivia_persist_core STATIC
  ${PROJECT_SOURCE_DIR}/trivia/record_codec.cpp
  ${PROJECT_SOURCE_DIR}/trivia/record_files.cpp
  ${PROJECT_SOURCE_DIR}/trivia/damaged.cpp
  ${PROJECT_SOURCE_DIR}/trivia/settings.cpp
  ${PROJECT_SOURCE_DIR}/trivia/saved_games.cpp
  ${PROJECT_SOURCE_DIR}/trivia/hall_of_fame.cpp
  ${PROJECT_SOURCE_DIR}/trivia/colors.cpp
  ${PROJECT_SOURCE_DIR}/trivia/game_state.cpp
  ${PROJECT_SOURCE_DIR}/trivia/screen_parts.cpp)
target_include_directories(trivia_persist_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(trivia_persist_core PUBLIC trivia_ui trivia_store trivia_layouts trivia_dbf)

# normal_exit throws persisttest::ProgramExit; fatal_exit prints its message
# and ends the process with status 1, as the game does.
add_library(trivia_persist_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/shell_double.cpp)
target_include_directories(trivia_persist_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(trivia_persist_shell PUBLIC trivia_ui trivia_dbf)
