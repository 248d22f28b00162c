# The built-in system font, group 0 item 0, made by the sysfont tool.
add_executable(sysfont ${CMAKE_SOURCE_DIR}/tools/sysfont/main.cpp)
set(ADD00DAT_ITEMS ${CMAKE_BINARY_DIR}/generated/add00dat/sysfont.bin)
add_custom_command(
  OUTPUT ${ADD00DAT_ITEMS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/add00dat
  COMMAND $<TARGET_FILE:sysfont> ${ADD00DAT_ITEMS}
  DEPENDS sysfont
  COMMENT "System font"
  VERBATIM)
