# What `cmake --install BUILD --prefix PREFIX` lays out:
#   PREFIX/lib/vst/Veltane.so               the module (VELTANE_INSTALL_VSTDIR)
#   PREFIX/lib/vst/veltane-editor           its editor program, which the module
#                                           runs in place of the copy it carries
#   PREFIX/bin/veltane-host                 the bundled host, which finds the
#                                           module above by itself
#   PREFIX/share/man/man1/veltane-host.1    the host's manual page
#   PREFIX/lib/lv2/Veltane.lv2/             the LV2 bundle, where it is built
#                                           (VELTANE_INSTALL_LV2DIR)
# On Windows the DLL and veltane-host.exe go side by side into bin/. Nothing
# the tests build is installed.

# The manual page, which the host prints from the table its --help is made of.
# A cross-built host cannot run here, so it has none.
if(TARGET veltane-host AND NOT CMAKE_CROSSCOMPILING)
  set(VELTANE_MAN_PAGE ${CMAKE_BINARY_DIR}/veltane-host.1)
  add_custom_command(OUTPUT ${VELTANE_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:veltane-host> -DOUTPUT=${VELTANE_MAN_PAGE}
            -P ${CMAKE_CURRENT_LIST_DIR}/write-man-page.cmake
    DEPENDS veltane-host ${CMAKE_CURRENT_LIST_DIR}/write-man-page.cmake
    COMMENT "Writing the manual page of veltane-host"
    VERBATIM)
  add_custom_target(veltane_man_page ALL DEPENDS ${VELTANE_MAN_PAGE})
  install(FILES ${VELTANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(WIN32)
  install(TARGETS Veltane LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  install(TARGETS Veltane LIBRARY DESTINATION ${VELTANE_INSTALL_VSTDIR})
  install(TARGETS veltane-editor RUNTIME DESTINATION ${VELTANE_INSTALL_VSTDIR})
endif()
if(TARGET veltane_lv2)
  install(TARGETS veltane_lv2 LIBRARY DESTINATION ${VELTANE_INSTALL_LV2DIR}/Veltane.lv2)
  install(FILES ${VELTANE_LV2_TURTLE} DESTINATION ${VELTANE_INSTALL_LV2DIR}/Veltane.lv2)
endif()
if(TARGET veltane-host)
  install(TARGETS veltane-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
