# The release bundles (`cmake --build build --target dist`), into dist/: this
# build's module, LV2 bundle and host with the host's manual page, and the DLLs of the two
# Windows builds beside it, all stripped, with their debug information in
# archives of their own (cmake/make-dist.sh).
if(WIN32)
  return()
endif()
set(VELTANE_WIN32_MODULE ${PROJECT_SOURCE_DIR}/build-win32/Veltane-x86.dll CACHE FILEPATH "The 32-bit Windows DLL for the bundle")
set(VELTANE_WIN64_MODULE ${PROJECT_SOURCE_DIR}/build-win64/Veltane-x64.dll CACHE FILEPATH "The 64-bit Windows DLL for the bundle")
# The DLLs are stripped with MinGW-w64's own objcopy, which the script looks
# for when it runs: the toolchain may come after this build was configured.
set(lv2_dist_options)
if(TARGET veltane_lv2)
  set(lv2_dist_options --lv2 ${VELTANE_LV2_BUNDLE_DIR})
endif()
add_custom_target(dist
  COMMAND ${PROJECT_SOURCE_DIR}/cmake/make-dist.sh --version ${PROJECT_VERSION} --output ${PROJECT_SOURCE_DIR}/dist
          --install-text ${PROJECT_SOURCE_DIR}/docs/install.txt
          --module $<TARGET_FILE:Veltane> --editor $<TARGET_FILE:veltane-editor>
          --host $<TARGET_FILE:veltane-host> --man-page ${VELTANE_MAN_PAGE} --objcopy ${CMAKE_OBJCOPY}
          ${lv2_dist_options}
          --win32 ${VELTANE_WIN32_MODULE} --win64 ${VELTANE_WIN64_MODULE}
  VERBATIM)
add_dependencies(dist Veltane veltane-editor veltane-host veltane_man_page)
if(TARGET veltane_lv2)
  add_dependencies(dist veltane_lv2)
endif()
