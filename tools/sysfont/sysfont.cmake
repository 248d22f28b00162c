# The built-in system font, group 0 item 0, made by the sysfont tool from a Japanese outline
# font (IPA Gothic from fonts-ipafont-gothic) through FreeType.
find_package(Freetype REQUIRED)
find_file(SYSFONT_OUTLINE NAMES ipag.ttf
  PATHS /usr/share/fonts/opentype/ipafont-gothic /usr/share/fonts/truetype/ipafont-gothic
  NO_DEFAULT_PATH REQUIRED)
add_executable(sysfont ${CMAKE_SOURCE_DIR}/tools/sysfont/main.cpp)
target_link_libraries(sysfont PRIVATE Freetype::Freetype)
set(ADD00DAT_ITEMS ${CMAKE_BINARY_DIR}/generated/add00dat/sysfont.bin)
add_custom_command(
  OUTPUT ${ADD00DAT_ITEMS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/add00dat
  COMMAND $<TARGET_FILE:sysfont> ${SYSFONT_OUTLINE} ${ADD00DAT_ITEMS}
  DEPENDS sysfont ${SYSFONT_OUTLINE}
  COMMENT "System font"
  VERBATIM)
