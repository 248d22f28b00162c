# Disc reader, disc-error watch and data groups: a test program of their own, because the
# audio, rumble and drawing calls they make are replaced at link time (--wrap) by recorders
# in the test, and a fixture disc made by ecdarc.
include(${CMAKE_SOURCE_DIR}/tools/ecdarc/archive.cmake)
set(disc_fixture ${CMAKE_BINARY_DIR}/fixtures/sys/disc)
set(disc_items ${CMAKE_BINARY_DIR}/generated/fixtures/sys/disc)

# Item i of group g: "g<g>i<i>:" repeated (i % 3 + 1) * 5 times, so sizes vary.
function(disc_fixture_group group count outvar)
  set(list "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last})
    math(EXPR reps "(${i} % 3 + 1) * 5")
    string(REPEAT "g${group}i${i}:" ${reps} text)
    set(f ${disc_items}/g${group}/item${i}.bin)
    file(WRITE ${f} "${text}")
    list(APPEND list ${f})
  endforeach()
  set(${outvar} ${list} PARENT_SCOPE)
endfunction()
disc_fixture_group(1 70 g1)
disc_fixture_group(5 4 g5)
quiz_disc_archive(fixture_disc_add01 ${disc_fixture}/add01dat.bin ${g1})
quiz_disc_archive(fixture_disc_add05 ${disc_fixture}/add05dat.bin ${g5})

file(GLOB disc_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/disc/*.cpp)
add_executable(test_sys_disc ${disc_test_srcs})
target_link_libraries(test_sys_disc PRIVATE test_support GTest::gtest_main)
target_compile_definitions(test_sys_disc PRIVATE DISC_FIXTURE_DIR="${disc_fixture}")
set(disc_wrapped
  _Z11vibrateStopi _Z16apAudStreamCheckv _Z18apAudMusicPauseSetii _Z16apAudSeVolumeSetii
  _Z15apAudStreamStopv _Z18gpView2DScreenFillhhhh _Z13dbgFontPrintfiiiPKcz _Z17dbgFontStrSizeGetPKcz
  _Z14gpSysViProgChki _Z14gpSysViProgSeti _Z17msgCtrlSetDataNumifff)
quiz_wrap(test_sys_disc ${disc_wrapped})
add_dependencies(test_sys_disc fixture_disc_add01 fixture_disc_add05 demodisc)
# The boot tests start the demo disc's scene module, which calls the quiz services: keep
# every object of the game libraries, as quizmain does.
target_link_libraries(test_sys_disc PRIVATE -Wl,--whole-archive sys app speech platform -Wl,--no-whole-archive)
target_compile_definitions(test_sys_disc PRIVATE DEMO_DISC_DIR="${CMAKE_BINARY_DIR}/disc"
  SCENE_DISC_DIR="${CMAKE_BINARY_DIR}/fixtures/sys/scene")

# Scene disc: test modules packed by modpack ("menu.rel" with uninitialised data, "quiz.rel"
# without, the menu module again as "gimview.rel"), a file that is not a module, "main.str".
set(scene_disc ${CMAKE_BINARY_DIR}/fixtures/sys/scene)
set(scene_outputs "")
foreach(m menu quiz)
  add_library(test_scene_${m} MODULE ${CMAKE_CURRENT_LIST_DIR}/disc/modules/scene_${m}.cpp)
  set_target_properties(test_scene_${m} PROPERTIES PREFIX "" OUTPUT_NAME scene_${m})
  set(bss "")
  if(m STREQUAL "quiz")
    set(bss --bss 0)
  endif()
  add_custom_command(OUTPUT ${scene_disc}/${m}.rel
    COMMAND ${CMAKE_COMMAND} -E make_directory ${scene_disc}
    COMMAND $<TARGET_FILE:modpack> $<TARGET_FILE:test_scene_${m}> ${scene_disc}/${m}.rel ${bss}
    DEPENDS modpack test_scene_${m} VERBATIM)
  list(APPEND scene_outputs ${scene_disc}/${m}.rel)
endforeach()
add_custom_command(OUTPUT ${scene_disc}/gimview.rel ${scene_disc}/dbgtest.rel ${scene_disc}/main.str
  COMMAND ${CMAKE_COMMAND} -E copy ${scene_disc}/menu.rel ${scene_disc}/gimview.rel
  COMMAND ${CMAKE_COMMAND} -E copy ${disc_fixture}/add01dat.bin ${scene_disc}/dbgtest.rel
  COMMAND ${CMAKE_COMMAND} -E copy ${disc_fixture}/add01dat.bin ${scene_disc}/main.str
  DEPENDS ${scene_disc}/menu.rel ${disc_fixture}/add01dat.bin VERBATIM)
add_custom_target(fixture_scene_disc DEPENDS ${scene_outputs} ${scene_disc}/gimview.rel)
add_dependencies(test_sys_disc fixture_scene_disc)
# The scene modules call the program's functions directly.
set_target_properties(test_sys_disc PROPERTIES ENABLE_EXPORTS ON)
gtest_discover_tests(test_sys_disc DISCOVERY_TIMEOUT 60)
