# Run by cpack once the files to package are installed into its staging folder, before the
# Debian package is made of them: Debian keeps games in /usr/games, so the game moves there from
# the install's bin/ (the headless tools are not packaged).
set(prefix "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${prefix}/bin/qorb-block")
  message(FATAL_ERROR "DebianGames: no ${prefix}/bin/qorb-block to move to games/")
endif()
file(MAKE_DIRECTORY "${prefix}/games")
file(RENAME "${prefix}/bin/qorb-block" "${prefix}/games/qorb-block")
file(GLOB left "${prefix}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${prefix}/bin")
endif()
