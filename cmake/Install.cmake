# Installation: `cmake --install <build> --prefix P` lays the viewer out the way Debian and the
# Linux desktops expect:
#   P/bin/                          the programs of KX_INSTALL_PROGRAMS
#   P/libexec/kx-tmq4/              the helpers of KX_INSTALL_HELPERS (started by the programs)
#   P/share/kx-tmq4/lng/            the language files (the installed program folder)
#   P/share/applications/, P/share/metainfo/, P/share/icons/hicolor/   the desktop's files
#   P/share/man/man1/               the manual pages, compressed
#   P/share/doc/kx-tmq4-viewer/     copyright and changelog
# The programs find share/kx-tmq4 and libexec/kx-tmq4 relative to their own folder
# (platform/ProgramPath.h), so these three relative places must stay as they are.
include(GNUInstallDirs)

# The desktop's name for the viewer: the desktop entry, the icon and the AppStream id
# (app/COndrixSDApp.h gives the viewer the same name).
set(KX_APP_ID com.korvane.kx_tmq4_viewer)
set(KX_PACKAGE_NAME kx-tmq4-viewer)
set(KX_MAINTAINER "KX-TMQ4 Viewer maintainers <maintainers@users.noreply.c-seed-85080552.example>")
# Where the pictures of docs/screenshots are published; the AppStream data names them there.
set(KX_SCREENSHOTS_URL "https://kx-tmq4.c-seed-85080552.example/docs/screenshots"
    CACHE STRING "Web address of the published docs/screenshots folder")
# The project's licence (LICENSE at the root), as an SPDX identifier: every installed file that
# states it takes it from here.
set(KX_PROJECT_LICENSE GPL-3.0-or-later)

# Programs users start (each needs a manual page below, which Debian asks for), and helpers the
# programs start themselves (found by HelperProgram() in platform/ProgramPath.h).
# A new executable is one more name in one of these lists.
set(KX_INSTALL_PROGRAMS KX-TMQ4_Viewer kxcard)
set(KX_INSTALL_HELPERS kxcard-media kxcard-camera)

set(KX_INSTALL_BIN_DIR bin)
set(KX_INSTALL_PROGRAM_DIR share/kx-tmq4)
set(KX_INSTALL_HELPER_DIR libexec/kx-tmq4)
set(KX_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${KX_PACKAGE_NAME})
set(KX_GENERATED_DIR ${CMAKE_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${KX_GENERATED_DIR})

foreach(program ${KX_INSTALL_PROGRAMS})
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${KX_INSTALL_BIN_DIR})
    endif()
endforeach()
foreach(helper ${KX_INSTALL_HELPERS})
    if(TARGET ${helper})
        install(TARGETS ${helper} RUNTIME DESTINATION ${KX_INSTALL_HELPER_DIR})
    endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/lng/ DESTINATION ${KX_INSTALL_PROGRAM_DIR}/lng
        FILES_MATCHING PATTERN "*.dat")

# Desktop entry and AppStream metadata.
set(KX_DESKTOP_SOURCE ${PROJECT_SOURCE_DIR}/resources/desktop)
string(TIMESTAMP KX_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KX_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${KX_DESKTOP_SOURCE}/app.desktop.in ${KX_GENERATED_DIR}/${KX_APP_ID}.desktop @ONLY)
configure_file(${KX_DESKTOP_SOURCE}/app.metainfo.xml.in
               ${KX_GENERATED_DIR}/${KX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${KX_GENERATED_DIR}/${KX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KX_GENERATED_DIR}/${KX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG as drawn, and PNGs rendered from it at build time.
set(KX_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/icons/${KX_APP_ID}.svg)
install(FILES ${KX_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(KX_RSVG_CONVERT rsvg-convert)
set(KX_INSTALL_OUTPUTS)
if(KX_RSVG_CONVERT)
    foreach(size 48 128 256)
        set(png ${KX_GENERATED_DIR}/icons/${size}x${size}/${KX_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${KX_GENERATED_DIR}/icons/${size}x${size}
            COMMAND ${KX_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${KX_ICON_SVG}
            DEPENDS ${KX_ICON_SVG}
            COMMENT "Rendering the ${size} pixel icon"
            VERBATIM)
        list(APPEND KX_INSTALL_OUTPUTS ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
else()
    message(WARNING "rsvg-convert (librsvg2-bin) not found: no PNG icons are installed")
endif()

# Manual pages, compressed as Debian wants them. kxcard's page is made by help2man from the
# built program's own help (every subcommand's help when it has one), so the two cannot drift
# apart; the viewer, which takes no arguments, has a short written page.
find_program(KX_HELP2MAN help2man)
find_program(KX_GZIP gzip)
set(KX_MAN_SOURCE ${PROJECT_SOURCE_DIR}/resources/man)
set(KX_MAN_DIR ${KX_GENERATED_DIR}/man)
file(MAKE_DIRECTORY ${KX_MAN_DIR})
if(KX_GZIP AND TARGET KX-TMQ4_Viewer)
    configure_file(${KX_MAN_SOURCE}/KX-TMQ4_Viewer.1.in ${KX_MAN_DIR}/KX-TMQ4_Viewer.1 @ONLY)
    add_custom_command(OUTPUT ${KX_MAN_DIR}/KX-TMQ4_Viewer.1.gz
        COMMAND ${KX_GZIP} -9nf --keep ${KX_MAN_DIR}/KX-TMQ4_Viewer.1
        DEPENDS ${KX_MAN_DIR}/KX-TMQ4_Viewer.1 ${KX_MAN_SOURCE}/KX-TMQ4_Viewer.1.in
        VERBATIM)
    list(APPEND KX_INSTALL_OUTPUTS ${KX_MAN_DIR}/KX-TMQ4_Viewer.1.gz)
    install(FILES ${KX_MAN_DIR}/KX-TMQ4_Viewer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(KX_HELP2MAN AND KX_GZIP AND TARGET kxcard)
    # help2man names the page after the program it runs: a wrapper called kxcard.
    set(KX_HELP_WRAPPER ${KX_MAN_DIR}/wrapper/kxcard)
    file(GENERATE OUTPUT ${KX_HELP_WRAPPER}
         CONTENT "#!/bin/sh\nexec /bin/sh '${PROJECT_SOURCE_DIR}/cmake/kxcard-help.sh' '$<TARGET_FILE:kxcard>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    add_custom_command(OUTPUT ${KX_MAN_DIR}/kxcard.1.gz
        COMMAND ${KX_HELP2MAN} --no-info --section=1
                "--version-string=kxcard ${PROJECT_VERSION}"
                "--name=the KX-TMQ4 dash camera's memory card from the command line"
                --include=${KX_MAN_SOURCE}/kxcard.h2m --output=${KX_MAN_DIR}/kxcard.1
                ${KX_HELP_WRAPPER}
        COMMAND ${KX_GZIP} -9nf ${KX_MAN_DIR}/kxcard.1
        DEPENDS kxcard ${PROJECT_SOURCE_DIR}/cmake/kxcard-help.sh ${KX_MAN_SOURCE}/kxcard.h2m
        COMMENT "Writing kxcard's manual page from its help"
        VERBATIM)
    list(APPEND KX_INSTALL_OUTPUTS ${KX_MAN_DIR}/kxcard.1.gz)
    install(FILES ${KX_MAN_DIR}/kxcard.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(WARNING "help2man or gzip not found: kxcard's manual page is not installed")
endif()

# Copyright and changelog, as every Debian package carries them.
configure_file(${PROJECT_SOURCE_DIR}/resources/packaging/copyright.in
               ${KX_GENERATED_DIR}/doc/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/packaging/changelog.in
               ${KX_GENERATED_DIR}/doc/changelog @ONLY)
if(KX_GZIP)
    add_custom_command(OUTPUT ${KX_GENERATED_DIR}/doc/changelog.gz
        COMMAND ${KX_GZIP} -9nf --keep ${KX_GENERATED_DIR}/doc/changelog
        DEPENDS ${KX_GENERATED_DIR}/doc/changelog
        VERBATIM)
    list(APPEND KX_INSTALL_OUTPUTS ${KX_GENERATED_DIR}/doc/changelog.gz)
    install(FILES ${KX_GENERATED_DIR}/doc/changelog.gz DESTINATION ${KX_INSTALL_DOC_DIR})
endif()
install(FILES ${KX_GENERATED_DIR}/doc/copyright DESTINATION ${KX_INSTALL_DOC_DIR})

add_custom_target(kx_install_files ALL DEPENDS ${KX_INSTALL_OUTPUTS})

# The installed tree is checked by installing this build into a temporary prefix.
add_test(NAME install_tree
         COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR} ${KX_APP_ID})
# It runs with the tests' environment (locale, time zone, the sanitizers' options).
get_directory_property(KX_INSTALL_TEST_ENVIRONMENT DIRECTORY ${PROJECT_SOURCE_DIR}/tests
                       DEFINITION KX_TEST_ENVIRONMENT)
set_tests_properties(install_tree PROPERTIES TIMEOUT 300
                     ENVIRONMENT "${KX_INSTALL_TEST_ENVIRONMENT}")
