# Module files: one shared object per module, named NAME.so (no "lib"
# prefix), placed in its folder of the application folder, where the core
# loads it at run time.
#
#   dorvel_module(EventDispatcherService services SOURCES ... [DEPS ...])
#   dorvel_module(EventDispatcherService FOLDER services SOURCES ... [DEPS ...])
#
# The module links the framework base (and the core when it is part of the
# build) and finds the application folder's lib/ through a relative RPATH,
# so the application folder can be moved as a whole.
include_guard(GLOBAL)

function(dorvel_module name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_FOLDER AND ARG_UNPARSED_ARGUMENTS)
    list(GET ARG_UNPARSED_ARGUMENTS 0 ARG_FOLDER)
  endif()
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "dorvel_module(${name}): FOLDER is required")
  endif()
  string(REGEX REPLACE "/+$" "" folder "${ARG_FOLDER}")
  set(out_dir ${DORVEL_APP_DIR}/${folder})
  file(RELATIVE_PATH to_lib ${out_dir} ${DORVEL_APP_DIR}/lib)

  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC fw_base $<TARGET_NAME_IF_EXISTS:fw_core> ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${out_dir}
    BUILD_RPATH "$ORIGIN/${to_lib}"
    INSTALL_RPATH "$ORIGIN/${to_lib}")
endfunction()
