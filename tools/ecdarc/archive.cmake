# Makes a disc archive at build time, as target <name>: quiz_disc_archive(<name> <out> <item>...).
function(quiz_disc_archive name out)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND $<TARGET_FILE:ecdarc> create ${out} ${ARGN}
    DEPENDS ecdarc ${ARGN}
    VERBATIM)
  add_custom_target(${name} DEPENDS ${out})
endfunction()
