# Tests of the Windows module: the host-level suite compiled for Windows and
# run under Wine against the DLL, and the DLL's export and import tables.
find_package(GTest REQUIRED CONFIG)
set(WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

add_library(veltane_testhost STATIC support/TestHost.cpp support/TestModule.cpp)
target_include_directories(veltane_testhost PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(veltane_testhost PUBLIC veltane_pluginmodule)
# The test programs sit beside the DLL and load it from there.
target_compile_definitions(veltane_testhost PUBLIC VELTANE_MODULE_PATH="$<TARGET_FILE_NAME:Veltane>")

add_executable(module_tests
  module/ChunkTest.cpp
  module/EngineTest.cpp
  module/EntryTest.cpp
  module/HostilityTest.cpp
  module/ParameterTest.cpp
  module/PresetTest.cpp)
target_link_libraries(module_tests PRIVATE veltane_testhost GTest::gtest_main)
target_link_options(module_tests PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(module_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(module_tests Veltane)
add_test(NAME module_tests COMMAND ${WINE_RUN} $<TARGET_FILE:module_tests>)
set_tests_properties(module_tests PROPERTIES TIMEOUT 900)

add_test(NAME module_pe_tables
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-pe-tables.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:Veltane>)

# The editor in a real window system: Wine's, on a private Xvfb server.
add_executable(editor_tests windows/EditorWin32Test.cpp windows/GlyphOutlineEngineTest.cpp support/Win32TestWindow.cpp)
target_link_libraries(editor_tests PRIVATE veltane_testhost veltane_vector GTest::gtest_main gdi32 user32)
target_link_options(editor_tests PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(editor_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(editor_tests Veltane)
add_test(NAME editor_tests
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/controls/xvfb-run-free.sh ${WINE_RUN} $<TARGET_FILE:editor_tests>)
set_tests_properties(editor_tests PROPERTIES TIMEOUT 900)

# The bundled host's render, against the golden files and the Linux host.
set(VELTANE_LINUX_HOST "${PROJECT_SOURCE_DIR}/build/host/veltane-host" CACHE FILEPATH
    "The Linux build's veltane-host, whose renders the Windows host's must equal")
if(TARGET veltane-host)
  add_test(NAME host_render
           COMMAND ${WINE_RUN} ${CMAKE_CURRENT_LIST_DIR}/render-golden.sh $<TARGET_FILE:veltane-host>
                   ${CMAKE_CURRENT_SOURCE_DIR}/data ${VELTANE_LINUX_HOST})
  set_tests_properties(host_render PROPERTIES TIMEOUT 1200)
  # An LV2 bundle named to the Windows host is refused with the reason.
  add_test(NAME host_lv2_refused COMMAND ${WINE_RUN} $<TARGET_FILE:veltane-host> --module Veltane.lv2 --list-params)
  set_tests_properties(host_lv2_refused PROPERTIES TIMEOUT 600 PASS_REGULAR_EXPRESSION
                       "veltane-host: cannot load LV2 bundle Veltane.lv2: LV2 bundles load only in the Linux build of")
endif()

# The editor's picture under Wine against the Linux build's.
set(VELTANE_LINUX_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "The Linux build the Windows screenshots are compared with")
if(TARGET veltane-host)
  add_test(NAME editor_screenshot
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/controls/xvfb-run-free.sh ${WINE_RUN}
                   ${CMAKE_CURRENT_LIST_DIR}/editor-screenshot.sh $<TARGET_FILE:veltane-host> ${VELTANE_LINUX_BUILD})
  set_tests_properties(editor_screenshot PROPERTIES TIMEOUT 900)
endif()
