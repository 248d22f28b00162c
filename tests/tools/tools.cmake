# The tool tests run the tools the build makes.
if(TARGET test_tools)
  add_dependencies(test_tools ecdarc)
endif()
