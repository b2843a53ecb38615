# trivia_e2e: runs real programs in a pseudo-terminal and reads their screen
# through libvterm.  Used by the end-to-end tests and by the benchmarks that
# drive the real programs, so it is defined once for whichever comes first.
include_guard(GLOBAL)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
add_library(trivia_e2e STATIC ${CMAKE_CURRENT_LIST_DIR}/harness.cpp)
target_include_directories(trivia_e2e PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(trivia_e2e PUBLIC PkgConfig::VTERM util)
