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
  _Z15apAudStreamStopv _Z18gpView2DScreenFillhhhh _Z13dbgFontPrintfiiiPKcz _Z17dbgFontStrSizeGetPKcz)
foreach(sym IN LISTS disc_wrapped)
  target_link_options(test_sys_disc PRIVATE -Wl,--wrap=${sym})
endforeach()
add_dependencies(test_sys_disc fixture_disc_add01 fixture_disc_add05)
gtest_discover_tests(test_sys_disc DISCOVERY_TIMEOUT 60)
