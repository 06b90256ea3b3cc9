# The Debian package: `cpack -G DEB` in the build folder (scripts/package does it from the
# optimised build). Installs under /usr what cmake/Install.cmake lays out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT ${KX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the KX-TMQ4 dash camera's memory card")
# The long description; CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The desktop viewer for the memory card of the KX-TMQ4 two-channel car dash
camera: it finds the card, lists its recordings by day, hour, kind and camera,
plays the front and the rear camera together, follows the car on a map,
exports, captures, repairs, copies, deletes and formats, and edits the
camera's settings.

The kxcard command offers the same functions to scripts, with JSON output.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The architecture comes from dpkg (CPack asks it); the linked libraries give the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Needed at run time but not linked: the Qt platform plugins, the fonts of the Japanese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk")
# The OpenGL presenter's drivers (the viewer falls back to painting without them) and the
# Wayland platform plugin (XWayland serves otherwise).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# "lable" is the language files' own section name, not a spelling error.
install(FILES ${PROJECT_SOURCE_DIR}/resources/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${KX_PACKAGE_NAME})
