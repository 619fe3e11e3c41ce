# Installs the build into a scratch prefix and checks that a desktop would
# find the program: the desktop entry, the program it starts and its icons,
# and its software-centre metadata, manual page and licence.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_PROGRAM=ON|OFF -P CheckInstall.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(entry "${PREFIX}/share/applications/vorandelix.desktop")
set(expected
  "${entry}"
  "${PREFIX}/share/icons/hicolor/scalable/apps/vorandelix.svg"
  "${PREFIX}/share/icons/hicolor/32x32/apps/vorandelix.png"
  "${PREFIX}/share/metainfo/org.vorandelix.vorandelix.metainfo.xml"
  "${PREFIX}/share/man/man1/vorandelix.1.gz"
  "${PREFIX}/share/doc/vorandelix/copyright")
if(WITH_PROGRAM)
  list(APPEND expected "${PREFIX}/bin/vorandelix")
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}\ninstalled:\n${output}")
  endif()
endforeach()

# The entry must name what was installed, or the menu shows a broken item.
file(STRINGS "${entry}" exec REGEX "^Exec=")
file(STRINGS "${entry}" icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=vorandelix" OR NOT icon STREQUAL "Icon=vorandelix")
  message(FATAL_ERROR "the desktop entry does not start the installed program "
                      "with its icon: ${exec} ${icon}")
endif()
# A software centre joins the metadata to the menu entry by the entry's name.
file(STRINGS "${PREFIX}/share/metainfo/org.vorandelix.vorandelix.metainfo.xml" launchable
     REGEX "<launchable type=\"desktop-id\">vorandelix.desktop</launchable>")
if(NOT launchable)
  message(FATAL_ERROR "the metainfo does not name the installed desktop entry")
endif()
file(REMOVE_RECURSE "${PREFIX}")
