# Installing the game and packaging it.
#
#   <prefix>/lib/games/dorvelcat/      the application folder as built:
#                                      launchers, lib/, module folders, data,
#                                      fonts/ (links to the system's font files)
#   <prefix>/games/dorvelcat           the device build, started from any folder
#   <prefix>/games/dorvelcat-web       the web build
#   <prefix>/share/applications/       the desktop entry
#   <prefix>/share/icons/hicolor/      the icons, one PNG per size and an SVG
#   <prefix>/share/man/man6/           the manual pages, compressed
#   <prefix>/share/doc/dorvelcat/      copyright (machine-readable) and changelog.gz
#
# The launchers run in their application folder and read every file of it
# (modules, data) relative to it without leaving it, so the folder stays one
# tree below lib/ rather than being split between lib/ and share/.
#
# The tools of tools/ and the tests are not installed: they are for
# developers, not part of the player's package.
#
# Every program and library the build puts into the application folder is
# installed from its target (so install-time stripping and run paths
# apply) to the same place below lib/games/dorvelcat, with run paths relative
# to itself; every other file of the
# folder (deployment files, fonts) is copied as it is. Nothing names a
# module: a module added to the application folder is installed with it.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(DORVEL_INSTALL_APP_DIR lib/games/dorvelcat CACHE STRING "Application folder, relative to the prefix")
set(DORVEL_INSTALL_GAMES_DIR games CACHE STRING "Folder of the commands, relative to the prefix")
set(DORVEL_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/dorvelcat)
set(DORVEL_APPLICATION_ID "com.dorvel.DorvelCat" CACHE STRING "Application identifier of the device build")

function(_dorvel_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _dorvel_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every target exists.
function(dorvel_install_application)
  _dorvel_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(excluded)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(out_dir ${t} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(out_dir ${t} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(NOT out_dir)
      continue()
    endif()
    file(RELATIVE_PATH rel ${DORVEL_APP_DIR} ${out_dir})
    if(rel MATCHES "^\\.\\.")
      continue()  # outside the application folder (tools, tests, benchmarks)
    endif()
    # The installed file finds the folder's lib/ relative to itself, so the
    # installed folder works wherever it is put.
    file(RELATIVE_PATH to_lib ${out_dir} ${DORVEL_APP_DIR}/lib)
    if(to_lib STREQUAL "")
      set(run_path "$ORIGIN")
    else()
      set(run_path "$ORIGIN/${to_lib}")
    endif()
    # The build folder has the same layout, so the build uses the same run
    # path and installing copies the file unchanged.
    set_target_properties(${t} PROPERTIES INSTALL_RPATH "${run_path}" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${t}
      RUNTIME DESTINATION ${DORVEL_INSTALL_APP_DIR}/${rel} COMPONENT player
      LIBRARY DESTINATION ${DORVEL_INSTALL_APP_DIR}/${rel} COMPONENT player
      NAMELINK_SKIP)
    # The file name the target builds, to leave it out of the plain copy.
    get_target_property(prefix ${t} PREFIX)
    get_target_property(name ${t} OUTPUT_NAME)
    get_target_property(suffix ${t} SUFFIX)
    if(NOT name)
      set(name ${t})
    endif()
    if(type STREQUAL "EXECUTABLE")
      set(default_prefix "")
      set(default_suffix "${CMAKE_EXECUTABLE_SUFFIX}")
    else()
      set(default_prefix "${CMAKE_SHARED_LIBRARY_PREFIX}")
      set(default_suffix "${CMAKE_SHARED_LIBRARY_SUFFIX}")
    endif()
    if(prefix STREQUAL "prefix-NOTFOUND")
      set(prefix "${default_prefix}")
    endif()
    if(suffix STREQUAL "suffix-NOTFOUND")
      set(suffix "${default_suffix}")
    endif()
    list(APPEND excluded PATTERN "${prefix}${name}${suffix}" EXCLUDE)
  endforeach()

  # Files of the folder that link to files of other packages (the display
  # font): made again at install time, relative where the target lies below
  # the same prefix (the package's /usr), absolute elsewhere.
  get_property(linked GLOBAL PROPERTY DORVEL_LINKED_FILES)
  foreach(entry ${linked})
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 rel)
    list(GET entry 1 target)
    get_filename_component(name ${rel} NAME)
    list(APPEND excluded PATTERN "${name}" EXCLUDE)
    install(CODE "
      set(link \"${DORVEL_INSTALL_APP_DIR}/${rel}\")
      set(target \"${target}\")
      string(FIND \"\${target}\" \"\${CMAKE_INSTALL_PREFIX}/\" at)
      if(at EQUAL 0)
        get_filename_component(from \"\${CMAKE_INSTALL_PREFIX}/\${link}\" DIRECTORY)
        file(RELATIVE_PATH target \"\${from}\" \"\${target}\")
      endif()
      set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${link}\")
      get_filename_component(dir \"\${path}\" DIRECTORY)
      file(MAKE_DIRECTORY \"\${dir}\")
      file(REMOVE \"\${path}\")
      message(STATUS \"Linking: \${path} -> \${target}\")
      file(CREATE_LINK \"\${target}\" \"\${path}\" SYMBOLIC)
    " COMPONENT player)
  endforeach()

  install(DIRECTORY ${DORVEL_APP_DIR}/ DESTINATION ${DORVEL_INSTALL_APP_DIR} COMPONENT player
    PATTERN ".keep" EXCLUDE PATTERN ".gitkeep" EXCLUDE ${excluded})

  set(packaging ${CMAKE_SOURCE_DIR}/packaging)
  foreach(pair "dorvelcat:DorvelCat" "dorvelcat-web:DorvelCatWeb")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 command)
    list(GET pair 1 DORVEL_LAUNCHER)
    file(RELATIVE_PATH DORVEL_BIN_TO_APP ${CMAKE_INSTALL_PREFIX}/${DORVEL_INSTALL_GAMES_DIR}
         ${CMAKE_INSTALL_PREFIX}/${DORVEL_INSTALL_APP_DIR})
    configure_file(${packaging}/launch.sh.in ${CMAKE_BINARY_DIR}/packaging/${command} @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/${command}
      DESTINATION ${DORVEL_INSTALL_GAMES_DIR} COMPONENT player)
  endforeach()

  # The manual pages, compressed as Debian installs them (no name or time
  # stamp in the gzip header, so the package builds the same every time).
  foreach(page dorvelcat.6 dorvelcat-web.6)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.gz
      COMMAND gzip -9nc ${packaging}/man/${page} > ${CMAKE_BINARY_DIR}/packaging/${page}.gz
      DEPENDS ${packaging}/man/${page} VERBATIM)
    list(APPEND pages ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nc ${packaging}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${packaging}/changelog VERBATIM)
  add_custom_target(packaging_docs ALL DEPENDS ${pages} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT player)
  install(FILES ${packaging}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${DORVEL_INSTALL_DOC_DIR} COMPONENT player)

  configure_file(${packaging}/dorvelcat.desktop.in
    ${CMAKE_BINARY_DIR}/packaging/${DORVEL_APPLICATION_ID}.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${DORVEL_APPLICATION_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT player)
  install(DIRECTORY ${packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT player)
endfunction()
