# A stand-in for the shell's ways out of the program, for the tests and the
# benchmark of persistence, which link the game without its shell:
# normal_exit throws persisttest::ProgramExit; fatal_exit prints its message
# and ends the process with status 1, as the game does.
include_guard(GLOBAL)

add_library(trivia_persist_shell STATIC ${CMAKE_CURRENT_LIST_DIR}/shell_double.cpp)
target_include_directories(trivia_persist_shell PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(trivia_persist_shell PUBLIC trivia_ui)
