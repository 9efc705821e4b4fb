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
  "area after area. The game plays offline and keeps its saved progress in\n"
  "the player's data folder; it ships no game server.")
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
# Fonts, which nothing links: the display face that fonts/ of the
# application folder links to, the Latin faces that stand in for the device
# fonts, and the CJK face of the script fallbacks (recommended).
# libcurl, SDL and SDL_mixer are opened at run time, not linked, so the scan
# of the binaries does not see them; their versions are those that brought
# the functions the game looks up (scripts/check-depends checks them against
# the libraries' symbols files): SDL_ResetHint came with SDL 2.24 and
# SDL_GetWindowSizeInPixels with 2.26, Mix_PlayChannel as a function with
# SDL_mixer 2.6. libcurl's functions are all older than 7.16.3, but the
# transfers set CURLOPT_PROTOCOLS_STR and CURLOPT_REDIR_PROTOCOLS_STR, which
# came with 7.85.0.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-roboto-unhinted, fonts-liberation, fonts-dejavu-core, libcurl4 (>= 7.85.0), libsdl2-2.0-0 (>= 2.26.0), libsdl2-mixer-2.0-0 (>= 2.6.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CMAKE_INSTALL_PREFIX}/${DORVEL_INSTALL_APP_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dorvel.invalid/dorvelcat")
include(CPack)
