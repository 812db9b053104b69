# The version resource of one program of the project: cmake/version.rc.in filled with the
# project's version and names (set in the top CMakeLists.txt) and the file's own.
#   tunlex_version_resource(TARGET FILE_NAME VFT_APP|VFT_DLL DESCRIPTION)
function(tunlex_version_resource target file_name file_type description)
  set(TUNLEX_FILE_NAME ${file_name})
  get_filename_component(TUNLEX_INTERNAL_NAME ${file_name} NAME_WE)
  set(TUNLEX_FILE_TYPE ${file_type})
  set(TUNLEX_FILE_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
