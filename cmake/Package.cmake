# What `cmake --install` puts where, and the Debian package CPack makes of it (`make package`).
# The pictures and pages made here (icons, manual, changelog) come from the built game, so they are
# built with it: the target jellyfall_package_files.
set(JF_PKG_DIR ${PROJECT_BINARY_DIR}/package)
set(JF_ICON_SIZES 16 32 48 64 128 256)
# The bundled fonts go with assets/ (the build copied them into assets/Fonts/); a package must have them.
foreach(f IN LISTS JF_BUNDLED_FONTS)
    if(NOT EXISTS ${f})
        message(FATAL_ERROR "${f} missing: run scripts/install-deps")
    endif()
endforeach()

set(generated)
foreach(n IN LISTS JF_ICON_SIZES)
    set(icon ${JF_PKG_DIR}/icons/${n}x${n}/jellyfall.png)
    add_custom_command(OUTPUT ${icon} COMMAND ${CMAKE_COMMAND} -E make_directory ${JF_PKG_DIR}/icons/${n}x${n}
                       COMMAND jellyfall --render-icon ${n} ${icon} DEPENDS jellyfall
                       COMMENT "Drawing the ${n}x${n} icon")
    list(APPEND generated ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${n}x${n}/apps)
endforeach()
add_custom_command(OUTPUT ${JF_PKG_DIR}/jellyfall.6.gz
                   COMMAND ${CMAKE_COMMAND} -DJF_EXE=$<TARGET_FILE:jellyfall> -DJF_IN=${PROJECT_SOURCE_DIR}/packaging/jellyfall.6.in
                           -DJF_OUT=${JF_PKG_DIR}/jellyfall.6 -DJF_VERSION=${PROJECT_VERSION}
                           -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
                   DEPENDS jellyfall ${PROJECT_SOURCE_DIR}/packaging/jellyfall.6.in ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
                   COMMENT "Writing the manual page from --help")
add_custom_command(OUTPUT ${JF_PKG_DIR}/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${JF_PKG_DIR}/changelog
                   COMMAND gzip -9nf ${JF_PKG_DIR}/changelog DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
list(APPEND generated ${JF_PKG_DIR}/jellyfall.6.gz ${JF_PKG_DIR}/changelog.gz)
add_custom_target(jellyfall_package_files ALL DEPENDS ${generated})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
install(TARGETS jellyfall RUNTIME DESTINATION games)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/games/jellyfall)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/jellyfall.desktop DESTINATION share/applications)
install(FILES ${JF_PKG_DIR}/jellyfall.6.gz DESTINATION share/man/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${JF_PKG_DIR}/changelog.gz DESTINATION share/doc/jellyfall)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jellyfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Jellyfall developers <jellyfall@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game of a falling jelly emoji")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drag anywhere to push a soft jelly emoji the way your finger moves, down a\ncourse of platforms, pegs and spikes into the finish of each level.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
