# Lists, library store and scanner.
melodeck_add_test(library_lists_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/KeyedListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StringListTest.cpp
  LIBS melodeck_library)
melodeck_add_test(library_store_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SongTableTest.cpp
  LIBS melodeck_library)
melodeck_add_test(library_database_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LibraryDatabaseTest.cpp
  LIBS melodeck_library)
melodeck_add_test(library_notify_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LibraryNotifyTest.cpp
  LIBS melodeck_library melodeck_platform_notify)
if(TARGET melodeck-scan OR EXISTS ${CMAKE_SOURCE_DIR}/tools/melodeck-scan/CMakeLists.txt)
  add_test(NAME library_crash_test
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/crash_test.sh $<TARGET_FILE:melodeck-scan>
                   ${CMAKE_CURRENT_LIST_DIR}/../../bench/library/make_tree.py
                   ${CMAKE_BINARY_DIR}/test-tmp/library-crash)
endif()
