# Scene modules built for the module-linking tests.
quiz_add_scene_module(marker_module ${CMAKE_BINARY_DIR}/tests/modules/marker_module.rel
  ${CMAKE_CURRENT_LIST_DIR}/modules/marker_module.cpp)
add_dependencies(test_platform marker_module)
