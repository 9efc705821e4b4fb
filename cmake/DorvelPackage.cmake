# The Debian package of the player's install (scripts/package runs it).
# Its dependencies are worked out from the libraries the installed programs
# and modules link (dpkg-shlibdeps); the application folder's own lib/ is
# private to the package.
include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME dorvelcat)
set(CPACK_PACKAGE_VENDOR "Dorvel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual match-3 puzzle game in a cheerful science lab")
set(CPACK_PACKAGE_DESCRIPTION
  "Match glowing atoms, clear force cages and smoke, and fill the lab's flasks,\n"
  "area after area. The game keeps its saved progress in the player's data\n"
  "folder and plays offline or against a game server.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "DorvelCat developers <games@dorvel.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL player)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts the text falls back on, which nothing links: the Latin faces that
# stand in for the device fonts, and the CJK face of the script fallbacks.
# libcurl, SDL and SDL_mixer are loaded at run time, not linked, so the scan of
# the binaries does not see them either.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, libcurl4, libsdl2-2.0-0, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CMAKE_INSTALL_PREFIX}/${DORVEL_INSTALL_APP_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dorvel.invalid/dorvelcat")
include(CPack)
