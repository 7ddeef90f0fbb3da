melodeck_add_test(shell_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WorkerThreadTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EventSourceTest.cpp
  LIBS melodeck_shell)
