# The font test draws characters directly with FreeType from the outline font that the
# build renders the built-in font from, and compares the two.
find_package(Freetype REQUIRED)
target_link_libraries(test_sys PRIVATE Freetype::Freetype)
target_compile_definitions(test_sys PRIVATE SYSFONT_OUTLINE="${SYSFONT_OUTLINE}")
