# The scene module that refers to every operation kept for modules.
quiz_add_scene_module(exports_module ${CMAKE_BINARY_DIR}/tests/modules/exports_module.rel
  ${CMAKE_CURRENT_LIST_DIR}/modules/exports_module.cpp)
add_dependencies(test_sys exports_module)
