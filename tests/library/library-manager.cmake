# Library manager and browse model over a real temporary library.
melodeck_add_test(library_browse_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BrowseTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryManagerTest.cpp
  LIBS melodeck_library melodeck_platform_media_fake)
