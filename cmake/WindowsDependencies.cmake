# The libraries the Windows modules link statically, built by
# cmake/windows-deps.sh into the cache, one folder per library, version and
# architecture.
set(VELTANE_DEPENDENCY_CACHE "$ENV{HOME}/.cache/veltane" CACHE PATH "Where cmake/windows-deps.sh put the Windows libraries")
set(_arch ${CMAKE_SYSTEM_PROCESSOR})
if(_arch STREQUAL "i686")
  set(VELTANE_WINDOWS_ARCH x86)
else()
  set(VELTANE_WINDOWS_ARCH x64)
endif()

# The toolkit's folder is named by its version and configure options.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/wxmsw-prefix.sh ${VELTANE_DEPENDENCY_CACHE} ${_arch}
                OUTPUT_VARIABLE VELTANE_WX_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wxmsw-options.txt
                                                                ${CMAKE_CURRENT_LIST_DIR}/wxmsw-prefix.sh)
set(VELTANE_AGG_PREFIX ${VELTANE_DEPENDENCY_CACHE}/agg-2.4-${_arch})
file(GLOB VELTANE_GTEST_PREFIX ${VELTANE_DEPENDENCY_CACHE}/googletest-*-${_arch})
foreach(prefix ${VELTANE_WX_PREFIX} ${VELTANE_AGG_PREFIX} ${VELTANE_GTEST_PREFIX})
  if(NOT EXISTS ${prefix}/.complete)
    message(FATAL_ERROR "${prefix} is missing: run cmake/windows-deps.sh first")
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${VELTANE_WX_PREFIX} ${VELTANE_GTEST_PREFIX})

# wx-config of the static MSW build gives the flags and the libraries.
set(wxWidgets_CONFIG_EXECUTABLE ${VELTANE_WX_PREFIX}/bin/wx-config)
set(wxWidgets_CONFIG_OPTIONS --static=yes)
find_package(wxWidgets REQUIRED COMPONENTS core base)
# wx-config asks for the GUI subsystem, which is for programs; the module is a
# DLL and the test programs and the host are console programs.
list(FILTER wxWidgets_LIBRARIES EXCLUDE REGEX "^-mwindows$|--subsystem")
add_library(veltane_toolkit INTERFACE)
target_include_directories(veltane_toolkit SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(veltane_toolkit INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(veltane_toolkit INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(veltane_toolkit INTERFACE ${wxWidgets_LIBRARIES})

# AGG: Debian's headers, the library compiled from Debian's sources.
add_library(veltane_agg INTERFACE)
target_include_directories(veltane_agg SYSTEM INTERFACE /usr/include/agg2)
target_link_libraries(veltane_agg INTERFACE ${VELTANE_AGG_PREFIX}/lib/libagg.a)
