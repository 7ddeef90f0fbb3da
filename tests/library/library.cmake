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
